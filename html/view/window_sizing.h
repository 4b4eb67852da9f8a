// The rules a window rectangle follows while the user drags one of its edges or corners (keypad
// codes: 7 top-left, 8 top, 9 top-right, 4 left, 6 right, 1 bottom-left, 2 bottom, 3
// bottom-right): a client area kept at a width-to-height ratio, and the smallest and largest
// sizes a window may take. Rectangles have inclusive edges.
#pragma once

#include "gool/geom.h"

namespace html {

// Keeps the client rectangle at `ratio` (width over height) by moving the dragged sides: a corner
// moves its height edge when the rectangle is wider than the ratio, else its width edge; the side
// edges share the change between the two opposite edges. Other codes change nothing.
void keep_aspect_ratio(int edge, gool::geom::rect_t<int>& client, double ratio);

// Widens the rectangle to `smallest` and narrows it to `largest` by moving the dragged left or
// right edge (codes 2 and 8 drag no side edge and change nothing).
void limit_window_width(int edge, gool::geom::rect_t<int>& r, int smallest, int largest);
// The same for the height by the dragged top or bottom edge (codes 4 and 6 change nothing).
void limit_window_height(int edge, gool::geom::rect_t<int>& r, int smallest, int largest);

}  // namespace html
