// Hit testing of a block's children: the child at a point by bisection (exact or nearest), the
// last-to-first walk for overlapping children with the distance to the nearest margin box, caret
// positions at a point, free spans beside the floats, and the layout children presented as the
// rows of a one-column table.
#include "html/layout/block_hit_testing.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>

#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/element_geometry.h"
#include "html/dom/layout_data.h"
#include "html/layout/block_child_search.h"
#include "html/layout/element_extents.h"
#include "html/layout/floats_ctx.h"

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

namespace {

// A position a caret can take: a node, an index, and a node that stops the caret there.
bool usable(html::view* v, const html::bookmark& b) {
  if (!b.node || b.pos == html::bookmark::unset) return false;
  return b.node->is_caret_stop_backward(v, b) || b.node->is_caret_stop_forward(v, b);
}

}  // namespace

html::bookmark block_position_at_point(html::view* v, html::element* self, point pt) {
  // The point among the children: less the content origin, plus the scroll position.
  rect client = self->client_rect(v);
  point scroll = self->scroll_position();
  point cp{clamp32(int64_t(pt.x) + scroll.x - client.left), clamp32(int64_t(pt.y) + scroll.y - client.top)};
  // The nearest element's first ancestor below the block that holds caret positions answers.
  for (html::element* at = self->child_at_point(v, cp, false); at && at != self; at = at->owner_or_parent())
    if (at->is_text_block()) return at->position_at_point(v, less(cp, html::layout_offset_within(v, at, self)));
  // Above the first child or below the last: that child's position, when a caret can take it.
  if (const layout_list* list = children_of(self); list && !list->is_empty()) {
    html::element* first = (*list)[0];
    html::element* last = (*list)[list->size() - 1];
    html::element* edge = nullptr;
    if (first && cp.y < hit_box(v, first, 1).top)
      edge = first;
    else if (last && cp.y > hit_box(v, last, 1).bottom)
      edge = last;
    if (edge) {
      html::bookmark b = edge->position_at_point(v, less(cp, edge->position()));
      if (usable(v, b)) return b;
    }
  }
  rect box = hit_box(v, self, 0);
  return html::bookmark(self, 0, int64_t(pt.x) >= (int64_t(box.left) + box.right) / 2);
}

html::bookmark block_class::position_at_point(html::element* self, html::view* v, point pt) const {
  return block_position_at_point(v, self, pt);
}

void block_free_span_for(html::view* v, html::element* self, html::float_range range, html::element* descendant,
                         html::float_span& span) {
  html::floats_ctx* ctx = html::floats_ctx::of(self, false);
  if (!ctx || !ctx->has_floats() || !descendant) return;
  point d = html::layout_offset_within(v, descendant, self);
  html::float_range in_block{clamp32(int64_t(range.top) + d.y), clamp32(int64_t(range.bottom) + d.y)};
  html::float_span free = ctx->free_span(v, in_block, descendant);
  free = {clamp32(int64_t(free.left) - d.x), clamp32(int64_t(free.right) - d.x)};
  html::float_span content = html::floats_ctx::content_span(descendant);
  span.left = std::max({span.left, free.left, content.left});
  span.right = std::min({span.right, free.right, content.right});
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

void block_collect_row(html::element* self, int row, html::element_list& out) {
  const layout_list* list = children_of(self);
  bool inside = list && row >= 0 && row < int(list->size());
  out.push(inside ? (*list)[row] : tool::handle<html::element>());
}

void block_column_extent(html::element* self, int32_t& left, int32_t& right) {
  const html::layout_data* d = self->ldata.ptr();
  left = 0;
  right = std::max(d->width, d->min_content_width);
}

bool block_row_at_y(html::view* v, html::element* self, int32_t y, int& row) {
  const layout_list* list = children_of(self);
  if (!list) return false;
  html::element* at = self->child_at_point(v, {self->ldata->width / 2, y}, false);
  for (; at && at->owner_or_parent() != self; at = at->owner_or_parent()) {}
  if (!at) return false;
  for (int i = 0; i < int(list->size()); ++i)
    if ((*list)[i].ptr() == at) {
      row = i;
      return true;
    }
  return false;
}

bool block_first_column(html::element* self, int& column) {
  const layout_list* list = children_of(self);
  if (!list || list->is_empty()) return false;
  column = 0;
  return true;
}

}  // namespace html
