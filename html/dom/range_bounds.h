// The rectangle a range of positions covers on screen: the union of the glyph boxes of its caret
// stops, in view coordinates.
#pragma once

#include "gool/geom.h"
#include "html/dom/bookmark.h"

namespace html::range {

// The glyph boxes of the caret stops p with a <= p < b (the ends ordered first) that a text block
// lays out, united; the empty rectangle when there is none.
gool::geom::rect_t<int> bounding_rect(html::view* v, bookmark a, bookmark b);

}  // namespace html::range
