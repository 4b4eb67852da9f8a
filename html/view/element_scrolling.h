// The scroll services the element's default handlers combine: the scroll geometry of a laid-out
// element, whether it scrolls on an axis, its wheel step, scroll chaining, its items along an axis
// (the laid-out children), the position a running smooth scroll heads for, and the eight step
// operations that turn a key or scroll-bar step into a new coordinate.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "tool/value.h"

namespace html {

class element;
class view;

namespace element_scrolling {

// The scroll position, the content rectangle {0, 0, content width − 1, content height − 1}, the
// viewport size (the client area) and the last position on each axis: the content end minus the
// viewport plus 1, or, on an axis with a scroll bar, the last position the bar takes (the bar
// keeps one pixel less); false for an element that is not laid out.
struct geometry {
  gool::geom::point_t<int> scroll{0, 0};
  gool::geom::rect_t<int> content{0, 0, -1, -1};
  gool::geom::point_t<int> viewport{0, 0};
  gool::geom::point_t<int> last{0, 0};
};
bool geometry_of(html::element* e, html::view* v, geometry& out);

// The content is larger than the viewport on the axis.
bool can_scroll_x(html::element* e, html::view* v);
bool can_scroll_y(html::element* e, html::view* v);
// The computed overflow of an axis as a number (unset reads 0, visible).
int overflow_x(html::element* e, html::view* v);
int overflow_y(html::element* e, html::view* v);

// Pixels per 960 wheel units on each axis: three lines of 16 pixels per notch of 120, scaled by
// the view's resolution.
gool::geom::point_t<int> wheel_step(html::element* e, html::view* v);

// A scroll the element could not take (kind 2 immediate, 3 animated) is left to the containing
// scroller: the element does not consume it, so the answer is false and the containing scroller
// takes the same event on its bubbling turn.
bool chain_scroll(html::element* e, html::view* v, int kind);

// The laid-out children as items along an axis (vertical: rows, horizontal: columns), in
// content coordinates. Children that overlap along the axis, or come in another order, are no
// items there: the count is 0.
int item_count(html::element* e, html::view* v, bool vertical);
// The first and the last pixel of the item; false outside the items.
bool item_extent(html::element* e, html::view* v, bool vertical, int index, int32_t& first, int32_t& last);
// The index of the item at the position: the last item that starts at or before it (0 before the
// first); -1 without items.
int item_at(html::element* e, html::view* v, bool vertical, int32_t position);

// The position a running smooth scroll heads for, else the element's scroll position.
int32_t scroll_x(html::element* e);
int32_t scroll_y(html::element* e);

// The step family: the new coordinate on one axis from the current one, the viewport size on
// that axis and the scroll-manner setting ("items" steps by items, a length by that length).
int32_t step_down(html::element* e, html::view* v, const tool::value& setting);
int32_t step_up(html::element* e, html::view* v, const tool::value& setting);
int32_t page_down(html::element* e, html::view* v, const tool::value& setting);
int32_t page_up(html::element* e, html::view* v, const tool::value& setting);
int32_t step_right(html::element* e, html::view* v, const tool::value& setting);
int32_t step_left(html::element* e, html::view* v, const tool::value& setting);
int32_t page_right(html::element* e, html::view* v, const tool::value& setting);
int32_t page_left(html::element* e, html::view* v, const tool::value& setting);

}  // namespace element_scrolling
}  // namespace html
