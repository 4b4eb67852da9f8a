// The script-enabled print view's template members, and the printer selection the pagers use.
#include "mswin/print_view.h"

#include "html/view/print_view_impl.h"
#include "mswin/application.h"
#include "mswin/window.h"

namespace html {
template class print_view_t<vks::xview>;
}  // namespace html

namespace mswin {

namespace {

tool::handle<gool::print_target> select(html::view* owner, tool::wchars id, bool dialog) {
  application* app = application::instance();
  if (!app) return nullptr;
  if (!dialog) return app->select_printer(pal::window_handle(), id);
  // The dialog needs the owner's window; a view without one gets none.
  auto* w = dynamic_cast<mswin::window*>(owner);
  if (!w || !w->hwnd()) return nullptr;
  return app->select_printer(w->hwnd(), tool::wchars());
}

tool::handle<html::printer_list> list() {
  application* app = application::instance();
  return app ? app->printers() : nullptr;
}

}  // namespace

void install_printer_selection() { html::set_printer_selection(&select, &list); }

}  // namespace mswin
