// Hit testing of a block's children: the child at a point by bisection (exact or nearest), the
// last-to-first walk for overlapping children with the distance to the nearest margin box, and the
// layout children presented as the rows of a one-column table.
#include "html/layout/block_hit_testing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>

#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/block_child_search.h"
#include "html/layout/element_extents.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
point less(point a, point b) { return {clamp32(int64_t(a.x) - b.x), clamp32(int64_t(a.y) - b.y)}; }

const layout_list* children_of(html::element* self) { return self->ldata->layout_children(); }

rect margin_box_in_parent(html::view* v, html::element* e) {
  rect r = e->border_box(v, 1);
  const html::layout_data* d = e->ldata.ptr();
  if (d->is_shared_default()) return r;
  return {clamp32(int64_t(r.left) - d->margin[0]), clamp32(int64_t(r.top) - d->margin[1]),
          clamp32(int64_t(r.right) + d->margin[2]), clamp32(int64_t(r.bottom) + d->margin[3])};
}

int64_t isqrt(int64_t n) {
  if (n <= 0) return 0;
  // Squares of roots near sqrt(2^63) fit in unsigned 64 bits.
  uint64_t u = uint64_t(n), r = uint64_t(std::sqrt(double(n)));
  while (r * r > u) --r;
  while ((r + 1) * (r + 1) <= u) ++r;
  return int64_t(r);
}

}  // namespace

segment_distance distance_to_segment(point a, point b, point p) {
  int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  point nearest = b;
  if (dx != 0 || dy != 0) {
    double t = (double(int64_t(p.x) - a.x) * double(dx) + double(int64_t(p.y) - a.y) * double(dy)) /
               (double(dx) * double(dx) + double(dy) * double(dy));
    if (t < 0) {
      nearest = a;
    } else if (t <= 1) {
      int64_t k = int64_t(t * 1000);  // the integer part: the point moves in thousandths
      nearest = {clamp32(a.x + dx * k / 1000), clamp32(a.y + dy * k / 1000)};
    }
  }
  // Squared in unsigned 64 bits: a difference of two i32 values squares below 2^64; the sum
  // saturates.
  uint64_t ex = uint64_t(std::llabs(int64_t(p.x) - nearest.x)), ey = uint64_t(std::llabs(int64_t(p.y) - nearest.y));
  uint64_t sx = ex * ex, sy = ey * ey;
  uint64_t sq = sx > UINT64_MAX - sy ? UINT64_MAX : sx + sy;
  int64_t d = sq > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(sq);
  return {clamp32(isqrt(d)), nearest};
}

html::element* block_element_at(html::view* v, html::element* self, point pt, bool exact) {
  const layout_list* list = children_of(self);
  if (!list || list->is_empty()) return nullptr;
  child_search found = first_child_reaching(v, *list, pt.y);
  html::element* child = found.under;
  if (exact) {
    if (!child || !hit_box(v, child, 1).contains(pt)) return nullptr;
    return child->element_at(v, less(pt, child->position()), true);
  }
  if (!child && found.index >= 0) child = (*list)[found.index];
  if (!child) return nullptr;
  return child->element_at(v, less(pt, child->position()), false);
}

html::element* block_child_at_point(html::view* v, html::element* self, point pt, bool exact) {
  const layout_list* list = children_of(self);
  if (!list) return nullptr;
  html::element* best = nullptr;
  int32_t best_distance = INT32_MAX;
  for (int i = int(list->size()); i-- > 0;) {
    html::element* child = (*list)[i];
    if (!child || !child->is_painted(v) || !child->is_visible(v)) continue;
    if (exact) {
      if (html::element* hit = child->element_at(v, less(pt, child->position()), true)) return hit;
      continue;
    }
    rect m = margin_box_in_parent(v, child);
    int32_t d = 0;
    if (!m.contains(pt)) {
      point tl{m.left, m.top}, tr{m.right, m.top}, bl{m.left, m.bottom}, br{m.right, m.bottom};
      d = std::min(std::min(distance_to_segment(tl, tr, pt).distance, distance_to_segment(tr, br, pt).distance),
                   std::min(distance_to_segment(br, bl, pt).distance, distance_to_segment(bl, tl, pt).distance));
    }
    if (d < best_distance) best = child, best_distance = d;  // a tie keeps the later child
  }
  if (exact || !best) return nullptr;
  return best->element_at(v, less(pt, best->position()), false);
}

html::element* block_class::child_at_point(html::element* self, html::view* v, point pt, bool exact) const {
  if (self->flags & flag_child_transform) return block_child_at_point(v, self, pt, exact);
  return block_element_at(v, self, pt, exact);
}

// ---- The layout children as the rows of a one-column table

int block_class::row_count(html::element* self) const {
  const layout_list* list = children_of(self);
  return list ? int(list->size()) : 0;
}

int block_class::column_count(html::element*) const { return 1; }

void block_class::collect_rows(html::element* self, html::element_list& out) const {
  out.clear();
  if (const layout_list* list = children_of(self))
    for (const tool::handle<html::element>& c : *list) out.push(c);
}

html::element* block_class::cell_at(html::element* self, int row, int column) const {
  const layout_list* list = children_of(self);
  if (column >= 1 || !list || row < 0 || row >= int(list->size())) return nullptr;
  return (*list)[row];
}

bool block_row_extent(html::view* v, html::element* self, int row, int32_t& top, int32_t& bottom) {
  const layout_list* list = children_of(self);
  if (!v || !list || row < 0 || row >= int(list->size()) || !(*list)[row]) return false;
  rect m = margin_box_in_parent(v, (*list)[row]);
  top = m.top, bottom = m.bottom;
  return true;
}

}  // namespace html
