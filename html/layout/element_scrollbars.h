// The scroll bars of an element, kept in its layout data: made, updated and dropped as the
// content grows and shrinks (update_vertical, update_horizontal), placed inside the element's
// padding edge (layout), and the scroll position set through them (set_scroll_pos).
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/dom_types.h"

namespace html::element_scrollbars {

// Modes of an update: 1 a bar when the content overflows, 2 always a bar, 3 an overlay indicator
// when the content overflows, 4 from the element's overflow on the axis.
enum mode : int { mode_auto = 1, mode_always = 2, mode_indicator = 3, mode_from_style = 4 };

// Creates, updates or drops the bar of the axis for content {min, max} and a page; true when the
// room the bars take changed.
bool update_vertical(html::view* v, html::element* e, int32_t min, int32_t max, int32_t page, int mode);
bool update_horizontal(html::view* v, html::element* e, int32_t min, int32_t max, int32_t page, int mode);
// update_vertical from the style, then the unclamped position on the vertical bar; whether there
// is one.
bool set_vpos(html::view* v, html::element* e, int32_t min, int32_t max, int32_t page, int32_t position);
// Places both bars inside the element's padding edge (less its inner borders); the two bars share
// the corner row.
void layout(html::view* v, html::element* e);

}  // namespace html::element_scrollbars

namespace html::element_scroll {

// Sets the scroll position on both axes: through the axis's bar, or stored and clamped to the
// content range when the axis has none.
void set_scroll_pos(html::view* v, html::element* e, gool::geom::point_t<int> pt, bool unclamped);

}  // namespace html::element_scroll
