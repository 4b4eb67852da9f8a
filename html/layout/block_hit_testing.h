// Hit testing of a block's children: the deepest element among stacked children (bisection,
// exact or nearest), among overlapping ones (last to first, the nearest margin box), the distance
// from a point to a segment, and a row's extent when the children are read as table rows.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/dom_types.h"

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
// The top and bottom of a row child's margin box; false without a view or out of range.
bool block_row_extent(html::view* v, html::element* self, int row, int32_t& top, int32_t& bottom);

}  // namespace html
