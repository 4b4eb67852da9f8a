// The caret rectangle of a position in view coordinates, as caret moves and selections compare
// and remember it.
#pragma once

#include "gool/geom.h"

namespace html {

class view;
struct bookmark;

// The answering element's caret rectangle (its border box for an element without text flow)
// moved by that element's place in the view; false when the position has no caret geometry.
bool caret_rect_in_view(html::view* v, const html::bookmark& b, gool::geom::rect_t<int>& out);

}  // namespace html
