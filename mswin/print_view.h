// html::print_view: the script-enabled print view, the base of both backends' print views.
#pragma once

#include "html/view/print_view.h"
#include "vks/bindings/xview.h"

namespace html {
extern template class print_view_t<vks::xview>;
using print_view = print_view_t<vks::xview>;
}  // namespace html

namespace mswin {
// Installs the application's printer selection for the pagers (html::select_printer).
void install_printer_selection();
}  // namespace mswin
