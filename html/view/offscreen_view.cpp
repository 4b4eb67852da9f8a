// html::offscreen_view: the offscreen template over the plain view.
#include "html/view/offscreen_view.h"

#include "html/view/offscreen_view_impl.h"

namespace html {

template class offscreen_view_t<view>;

}  // namespace html
