// vks::offscreen_xview: the script-enabled view painting into memory, with the offscreen view's
// manual clock and single pending animation timer; for tests and tools without a display.
#pragma once

#include "html/view/offscreen_view.h"
#include "vks/bindings/xview.h"

namespace html {
extern template class offscreen_view_t<vks::xview>;
}

namespace vks {

using offscreen_xview = html::offscreen_view_t<xview>;

}  // namespace vks
