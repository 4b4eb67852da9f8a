// Hit testing of a block's children: the deepest element among stacked children (bisection,
// exact or nearest), among overlapping ones (last to first, the nearest margin box), the distance
// from a point to a segment, the caret position at a point, the free span beside the block's
// floats for a descendant, and the children read as the rows of a one-column table.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/bookmark.h"
#include "html/dom/dom_types.h"
#include "html/layout/float_span.h"

namespace html {

struct segment_distance {
  int32_t distance = 0;
  gool::geom::point_t<int> nearest;
};
// The distance from p to the segment a-b and the nearest point on it: t along the segment in
// floating point, the point at ⌊t × 1000⌋ thousandths in integers, the squared distance in 64 bits.
segment_distance distance_to_segment(gool::geom::point_t<int> a, gool::geom::point_t<int> b,
                                     gool::geom::point_t<int> p);
// The point is in the block's content coordinates (where its children are placed).
html::element* block_element_at(html::view* v, html::element* self, gool::geom::point_t<int> pt, bool exact);
html::element* block_child_at_point(html::view* v, html::element* self, gool::geom::point_t<int> pt, bool exact);
// The caret position at a point of the block's box: the nearest child's text block answers; else,
// above the first child or below the last, that child; else the block itself, after it when the
// point is right of its middle.
html::bookmark block_position_at_point(html::view* v, html::element* self, gool::geom::point_t<int> pt);
// Narrows the span (in the descendant's coordinates) to what the block's floats leave free over
// the vertical range (also the descendant's) and to the descendant's content; unchanged when the
// block holds no float.
void block_free_span_for(html::view* v, html::element* self, html::float_range range, html::element* descendant,
                         html::float_span& span);

// ---- The layout children as the rows of a one-column table.
// The top and bottom of a row child's margin box; false without a view or out of range.
bool block_row_extent(html::view* v, html::element* self, int row, int32_t& top, int32_t& bottom);
// Appends the row's child, null out of range.
void block_collect_row(html::element* self, int row, html::element_list& out);
// The one column spans 0 to the larger of the used and the min-content width.
void block_column_extent(html::element* self, int32_t& left, int32_t& right);
// The row of the child nearest to {used width / 2, y}; false when there is none.
bool block_row_at_y(html::view* v, html::element* self, int32_t y, int& row);
// Column 0 when there is a row.
bool block_first_column(html::element* self, int& column);

}  // namespace html
