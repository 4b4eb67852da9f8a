// The offscreen template over the script-enabled view.
#include "vks/bindings/offscreen_xview.h"

#include "html/view/offscreen_view_impl.h"

namespace html {

template class offscreen_view_t<vks::xview>;

}  // namespace html
