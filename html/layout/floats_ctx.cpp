// html::floats_ctx: float placement, free spans, the lowest fitting height, the floats' bottom,
// and painting and hit testing of the floats of one owner.
#include "html/layout/floats_ctx.h"

#include <algorithm>
#include <vector>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/dom/tags.h"
#include "html/layout/layout_pixels.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

html::layout_data* own_data(html::element* e) {
  html::layout_data* d = e ? e->ldata.ptr() : nullptr;
  return d && !d->is_shared_default() ? d : nullptr;
}

// The layout parent: the anonymous wrapper or block that lists the element, else its DOM parent.
html::element* layout_parent_of(html::element* e) { return e->owner_or_parent(); }

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The margin box of the element relative to its layout parent's content origin.
gool::geom::rect_t<int64_t> margin_box_in_parent(html::element* e) {
  html::layout_data* d = own_data(e);
  if (!d) return {0, 0, -1, -1};
  int64_t left = int64_t(d->x) - d->outer_padding[0] - d->outer_border[0] - d->margin[0];
  int64_t top = int64_t(d->y) - d->outer_padding[1] - d->outer_border[1] - d->margin[1];
  int64_t right = int64_t(d->x) + d->width + d->outer_padding[2] + d->outer_border[2] + d->margin[2] - 1;
  int64_t bottom = int64_t(d->y) + d->height + d->outer_padding[3] + d->outer_border[3] + d->margin[3] - 1;
  return {left, top, right, bottom};
}

bool hidden_float(html::element* e, html::view* v) {
  const html::style& s = used(e, v);
  int32_t vis = enum_value(s.visibility);
  return !is_set(s.display) || s.display == display_none || vis == visibility_collapse || vis == visibility_none;
}

}  // namespace

int32_t float_span::width() const {
  int64_t w = int64_t(right) - left + 1;
  return w < 0 ? 0 : clamp32(w);
}

floats_ctx::floats_ctx(html::element* o) : owner(o) {
  if (html::layout_data* d = own_data(o)) right_limit = clamp32(int64_t(d->width) - 1);
}

floats_ctx* floats_ctx::of(html::element* e, bool create) {
  html::layout_data* d = own_data(e);
  if (!d) return nullptr;
  if (!d->float_context && create) d->float_context = new floats_ctx(e);
  return static_cast<floats_ctx*>(d->float_context.ptr());
}

bool floats_ctx::owns_floats(html::view* v, html::element* e) {
  if (!e) return false;
  if (e->is_document()) return true;
  int t = e->tag_id();
  if (t == tag::t_html || t == tag::t_body || t == tag::t_fieldset) return true;
  const html::style& s = used(e, v);
  return enum_value(s.overflow_x) > 0 || enum_value(s.overflow_y) > 0;
}

html::element* floats_ctx::float_root_of(html::view* v, html::element* e) {
  html::element* last = e;
  for (html::element* at = e; at; at = layout_parent_of(at)) {
    if (owns_floats(v, at)) return at;
    last = at;
  }
  return last;
}

float_span floats_ctx::content_span(html::element* e) {
  html::layout_data* d = own_data(e);
  if (!d) return {};
  return {clamp32(int64_t(d->inner_border[0]) + d->inner_padding[0]),
          clamp32(int64_t(d->width) - d->inner_border[2] - d->inner_padding[2] - 1)};
}

point floats_ctx::offset_in(html::element* e, html::element* ancestor) {
  int64_t x = 0, y = 0;
  for (html::element* at = e; at && at != ancestor; at = layout_parent_of(at)) {
    if (html::layout_data* d = own_data(at)) x += d->x, y += d->y;
  }
  return {clamp32(x), clamp32(y)};
}

// ---- The placed boxes of one list

void floats_ctx::side::push(const placed& b) {
  int32_t r = std::max(b.top, b.bottom);
  reach.push_back(reach.empty() ? r : std::max(reach.back(), r));
  boxes.push_back(b);
}

void floats_ctx::side::erase(size_t i) {
  if (i >= boxes.size()) return;
  boxes.erase(boxes.begin() + ptrdiff_t(i));
  reach.resize(i);
  for (size_t k = i; k < boxes.size(); ++k) {
    int32_t r = std::max(boxes[k].top, boxes[k].bottom);
    reach.push_back(reach.empty() ? r : std::max(reach.back(), r));
  }
}

void floats_ctx::side::clear() {
  boxes.clear();
  reach.clear();
}

// The first float whose top or bottom reaches y: every float before it lies wholly above y.
size_t floats_ctx::side::first_reaching(int32_t y) const {
  return size_t(std::lower_bound(reach.begin(), reach.end(), y) - reach.begin());
}

void floats_ctx::erase(tool::array<tool::handle<html::element>>& list, size_t i) {
  list.remove(i);
  side_of(list).erase(i);
}

// ---- Placement and queries

void floats_ctx::reset(html::view*) {
  html::element* o = owner.ptr();
  html::layout_data* od = own_data(o);
  left_limit = 0;
  right_limit = od ? clamp32(int64_t(od->width) - 1) : -1;
  // Wrappers between a float and the owner measured the float: they measure again.
  for (auto* list : {&left, &right})
    for (tool::handle<html::element>& f : *list)
      for (html::element* at = f ? layout_parent_of(f) : nullptr; at && at != o; at = layout_parent_of(at))
        if (html::layout_data* d = own_data(at)) d->invalidate_sizes();
  left.clear();
  right.clear();
  left_boxes.clear();
  right_boxes.clear();
}

bool floats_ctx::holds_floats(html::element* owner) {
  floats_ctx* ctx = of(owner, false);
  return ctx && ctx->has_floats();
}

void floats_ctx::remove(html::element* e) {
  for (auto* list : {&left, &right})
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].ptr() == e) {
        erase(*list, i);
        return;
      }
}

float_range floats_ctx::float_extent_y(html::element* e) {
  auto box = margin_box_in_parent(e);
  html::element* p = layout_parent_of(e);
  int64_t dy = p ? offset_in(p, owner.ptr()).y : 0;
  return {clamp32(box.top + dy), clamp32(box.bottom + dy)};
}

float_span floats_ctx::float_extent_x(html::element* e) {
  auto box = margin_box_in_parent(e);
  html::element* p = layout_parent_of(e);
  int64_t dx = p ? offset_in(p, owner.ptr()).x : 0;
  return {clamp32(box.left + dx), clamp32(box.right + dx)};
}

float_span floats_ctx::free_span(html::view* v, float_range range, html::element* parent) {
  html::element* o = owner.ptr();
  point off = parent && parent != o ? offset_in(parent, o) : point();
  return span_at(v, range, parent, off);
}

float_span floats_ctx::span_at(html::view* v, float_range range, html::element* parent, point parent_offset) {
  float_span span{left_limit, right_limit};
  html::element* o = owner.ptr();
  // Non-inline wrappers between the content and the owner narrow the span to their content box.
  if (parent && parent != o) {
    int64_t x = parent_offset.x;
    for (html::element* at = parent; at && at != o; at = layout_parent_of(at)) {
      html::layout_data* d = own_data(at);
      if (enum_value(used(at, v).display) != display_inline && d) {
        span.left = std::max(span.left, clamp32(x));
        span.right = std::min(span.right, clamp32(x + d->width - 1));
      }
      if (d) x -= d->x;
    }
  }
  if (span.right < span.left) span.right = span.left;
  // Floats before first_reaching end above the range; tops never decrease, so the first float
  // that starts below the range ends the walk.
  auto each_overlapping = [&](const side& sd, auto&& take) {
    for (size_t i = sd.first_reaching(range.top); i < sd.boxes.size(); ++i) {
      const placed& b = sd.boxes[i];
      if (b.top > range.bottom) break;
      if (std::min(b.bottom, range.bottom) >= std::max(range.top, b.top)) take(b);
    }
  };
  each_overlapping(left_boxes, [&](const placed& b) {
    if (b.right >= span.left) span.left = clamp32(int64_t(b.right) + 1);
  });
  each_overlapping(right_boxes, [&](const placed& b) {
    if (span.right >= b.left) span.right = clamp32(int64_t(b.left) - 1);
  });
  return span;
}

int32_t floats_ctx::find_y(html::view* v, float_range range, int32_t width, html::element* parent) {
  int32_t y = range.top;
  if (!has_floats()) return y;
  std::vector<int32_t> candidates;
  for (const side* sd : {&left_boxes, &right_boxes})
    for (size_t i = sd->first_reaching(y); i < sd->boxes.size(); ++i) {
      const placed& b = sd->boxes[i];
      if (b.bottom >= y) candidates.push_back(b.bottom);
      if (b.top >= y) candidates.push_back(b.top);
    }
  std::sort(candidates.begin(), candidates.end());
  int64_t h = range.bottom < range.top ? -1 : int64_t(range.bottom) - range.top;
  const float_span full{left_limit, right_limit};
  html::element* o = owner.ptr();
  point off = parent && parent != o ? offset_in(parent, o) : point();
  for (int32_t c : candidates) {
    y = clamp32(int64_t(c) + 1);
    float_span s = span_at(v, {y, clamp32(y + h)}, parent, off);
    if (s == full || s.width() >= width) break;
  }
  return y;
}

int32_t floats_ctx::floats_bottom(html::view*) {
  if (!has_floats()) return 0;
  int64_t bottom = INT32_MIN;
  for (const side* sd : {&left_boxes, &right_boxes})
    for (const placed& b : sd->boxes) bottom = std::max<int64_t>(bottom, int64_t(b.bottom) + 1);
  return bottom == INT32_MIN ? 0 : clamp32(bottom);
}

int32_t floats_ctx::max_float_width(html::view* v) {
  int64_t widest = 0;
  for (auto* list : {&left, &right})
    for (tool::handle<html::element>& f : *list) {
      if (!f) continue;
      int32_t w = f->upper_width(v, layout_px::not_set);
      int64_t need = f->outer_insets_x(v);
      // A right float of undetermined width may take the whole line.
      if (w == layout_px::not_set || w == layout_px::inherit)
        need += list == &right ? 32000 : 0;
      else
        need += w;
      widest = std::max(widest, need);
    }
  return clamp32(widest);
}

void floats_ctx::place_left(html::view* v, int32_t y, html::element* e) { place(v, y, e, true); }
void floats_ctx::place_right(html::view* v, int32_t y, html::element* e) { place(v, y, e, false); }

void floats_ctx::place(html::view* v, int32_t y, html::element* e, bool left_side) {
  if (!e) return;
  tool::handle<html::element> hold(e);
  // A float placed again moves to the end of its list.
  for (auto* list : {&left, &right})
    for (size_t i = list->size(); i-- > 0;)
      if ((*list)[i].ptr() == e) erase(*list, i);
  if (hidden_float(e, v)) return;
  html::layout_data* d = own_data(e);
  if (!d) return;
  const html::style& s = used(e, v);
  auto box = margin_box_in_parent(e);
  int64_t w = box.right - box.left + 1, h = box.bottom - box.top + 1;

  // Clearance against the own side's last float; a mirrored layout swaps the bits it tests.
  int32_t clear = enum_value(s.clear);
  bool mirrored = s.mapping_mode(mapping_layout) == mapping_left_to_right;
  int bit = (left_side ? 0 : 1) ^ (mirrored ? 1 : 0);
  auto& same = left_side ? left : right;
  side& same_boxes = left_side ? left_boxes : right_boxes;
  if (((clear >> bit) & 1) && !same_boxes.boxes.empty())
    y = clamp32(int64_t(same_boxes.boxes.back().bottom) + 1);
  // No float starts above an earlier one.
  if (!left_boxes.boxes.empty()) y = std::max(y, left_boxes.boxes.back().top);
  if (!right_boxes.boxes.empty()) y = std::max(y, right_boxes.boxes.back().top);

  html::element* parent = layout_parent_of(e);
  point off = parent ? offset_in(parent, owner.ptr()) : point();
  float_range band{y, clamp32(y + h - 1)};
  float_span span = span_at(v, band, parent, off);
  if (span.width() < w) {
    y = find_y(v, band, clamp32(w), parent);
    band = {y, clamp32(y + h - 1)};
    span = span_at(v, band, parent, off);
  }

  // The content position, written in the float's layout parent's coordinates.
  int64_t lead_x = int64_t(d->margin[0]) + d->outer_border[0] + d->outer_padding[0];
  int64_t lead_y = int64_t(d->margin[1]) + d->outer_border[1] + d->outer_padding[1];
  int64_t margin_left = left_side ? int64_t(span.left) : int64_t(span.right) - w + 1;
  d->x = clamp32(margin_left + lead_x - off.x);
  d->y = clamp32(int64_t(y) + lead_y - off.y);
  same.push(tool::handle<html::element>(e));
  same_boxes.push({clamp32(margin_left), y, clamp32(margin_left + w - 1), band.bottom});
}

void floats_ctx::draw(html::view* v, gool::graphics* g, point origin) {
  for (auto* list : {&left, &right})
    for (size_t i = 0; i < list->size();) {
      html::element* f = (*list)[i].ptr();
      if (!f || !f->is_connected()) {
        erase(*list, i);  // the same index holds the next float now
        continue;
      }
      ++i;
      if (enum_value(used(f, v).position) != position_static || hidden_float(f, v)) continue;
      html::element* p = layout_parent_of(f);
      point off = p ? offset_in(p, owner.ptr()) : point();
      html::layout_data* d = own_data(f);
      point at{origin.x + off.x + (d ? d->x : 0), origin.y + off.y + (d ? d->y : 0)};
      f->paint(v, g, at, true);
      const html::style& fs = used(f, v);
      const bool clipping = enum_value(fs.overflow_x) > 0 || enum_value(fs.overflow_y) > 0;
      f->paint_outlines(v, g, at, !clipping, true, true);
    }
}

html::element* floats_ctx::element_at_point(html::view* v, point pt) {
  for (auto* list : {&left, &right})
    for (size_t i = 0; i < list->size(); ++i) {
      html::element* f = (*list)[i].ptr();
      if (!f) continue;
      point off = offset_in(f, owner.ptr());
      // Only a float under the point: the nearest-child fallback would take any float anywhere.
      if (html::element* hit = f->element_at(v, {pt.x - off.x, pt.y - off.y}, true)) return hit;
    }
  return nullptr;
}

}  // namespace html
