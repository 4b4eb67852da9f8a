// The caret box of a caret record: the edge the after flag picks (the far edge after, else the
// leading one), rounded, one device-independent pixel wide with inclusive edges, top and bottom
// copied. A record without an element is one pixel wider.
#pragma once

#include "gool/geom.h"

namespace html {

class element;
struct caret_metrics;

// The pixels-per-DIP scale of the element's view on each axis (its resolution over 96), {1, 1}
// without an element or a view.
gool::geom::point_t<float> pixels_per_dip(html::element* e);

gool::geom::rect_t<int> caret_box(const html::caret_metrics& caret);

}  // namespace html
