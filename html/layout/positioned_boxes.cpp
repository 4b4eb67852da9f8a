// Placement of positioned children inside their container's padding box, the sizing of popup and
// window elements into an available size, the layout-parent origin walk the static position
// uses, and the overflow tests of text-overflow.
#include "html/layout/positioned_boxes.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/airborn_ctx.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;
using L = length_value;
using layout_px::not_set;
using layout_px::zero_if_unset;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }

html::layout_data* own_data(html::element* e) {
  html::layout_data* d = e ? e->ldata.ptr() : nullptr;
  return d && !d->is_shared_default() ? d : nullptr;
}

int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int16_t clamp16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

// The child's four insets after its layout mapping: left-to-right exchanges left and right;
// top-to-right rotates them (top takes left, left takes bottom, bottom takes right, right takes top).
struct insets {
  const L* left;
  const L* top;
  const L* right;
  const L* bottom;
};

insets mapped_insets(const html::style& s) {
  switch (s.mapping_mode(mapping_layout)) {
    case mapping_left_to_right: return {&s.right, &s.top, &s.left, &s.bottom};
    case mapping_top_to_right: return {&s.bottom, &s.left, &s.top, &s.right};
    default: return {&s.left, &s.top, &s.right, &s.bottom};
  }
}

// The "*" weight of a side's border, which counts only where the side has a border style.
int32_t border_weight(const html::style& s, int side) {
  return enum_value(s.border_styles[side]) == 0 ? 0 : layout_px::flex_weight(s.border_widths[side]);
}

// The "*" weight of a side's padding, which counts only under content-box sizing of its axis.
int32_t padding_weight(const html::style& s, int side) {
  return s.effective_box_sizing(side) == 0 ? layout_px::flex_weight(s.padding[side]) : 0;
}

int32_t as_maximum(int32_t upper) {
  return upper == not_set || upper == layout_px::no_limit ? html::flex_distributor::no_maximum : upper;
}

// Seven items along one axis (start offset or margin, outer border, outer padding, content, and
// the end side's three), shared with `fill`; the borders and paddings that come back are written
// into the layout data. Answers the start, content and end shares.
struct axis_share {
  int32_t start = 0, content = 0, end = 0;
};

axis_share share_axis(html::layout_data& d, const html::style& s, bool vertical, int32_t space, int32_t start_min,
                      int32_t start_weight, int32_t content_min, int32_t content_max, int32_t content_weight,
                      int32_t end_min, int32_t end_weight) {
  int a = vertical ? 1 : 0, b = vertical ? 3 : 2;
  html::flex_distributor fd(7);
  fd.add(start_min, html::flex_distributor::no_maximum, start_weight);
  fd.add(d.outer_border[a], html::flex_distributor::no_maximum, border_weight(s, a));
  fd.add(d.outer_padding[a], html::flex_distributor::no_maximum, padding_weight(s, a));
  fd.add(std::max(0, content_min), content_max, content_weight);
  fd.add(d.outer_padding[b], html::flex_distributor::no_maximum, padding_weight(s, b));
  fd.add(d.outer_border[b], html::flex_distributor::no_maximum, border_weight(s, b));
  fd.add(end_min, html::flex_distributor::no_maximum, end_weight);
  fd.distribute(std::max(0, space), true);
  d.outer_border[a] = clamp16(fd.value(1));
  d.outer_padding[a] = fd.value(2);
  d.outer_padding[b] = fd.value(4);
  d.outer_border[b] = clamp16(fd.value(5));
  return {fd.value(0), fd.value(3), fd.value(6)};
}

// Margin, outer border and outer padding of a side.
int64_t mbp(const html::layout_data& d, int side) {
  return int64_t(d.margin[side]) + d.outer_border[side] + d.outer_padding[side];
}

}  // namespace

point offset_to_ancestor(html::view* v, html::element* ancestor, html::element* e) {
  html::element* p = e->layout_parent(v);
  if (!p) return {0, 0};
  int64_t x = 0, y = 0;
  for (; p && p != ancestor; p = p->layout_parent(v)) {
    point at = p->position();
    x += at.x, y += at.y;
    if (html::layout_data* d = own_data(p)) x -= d->content_offset_x, y -= d->content_offset_y;
  }
  return {clamp32(x), clamp32(y)};
}

html::element* block_level_container(html::view* v, html::element* e) {
  for (html::element* at = e; at; at = at->owner_or_parent())
    if (at->is_block_level(v)) return at;
  return nullptr;
}

point place_positioned_child(html::view* v, html::element* container, html::element* child) {
  tool::handle<html::element> hold(child);
  tool::handle<html::style> hold_style(child->style(v, nullptr, 1));
  const html::style& s = *hold_style;

  // The area: the container's padding box inside its scroll bars, in its content coordinates.
  rect area = container->client_rect(v);
  if (html::layout_data* d = own_data(container))
    area = {clamp32(int64_t(area.left) - d->outer_padding[0] + d->inner_border[0]),
            clamp32(int64_t(area.top) - d->outer_padding[1] + d->inner_border[1]),
            clamp32(int64_t(area.right) + d->outer_padding[2] - d->inner_border[2]),
            clamp32(int64_t(area.bottom) + d->outer_padding[3] - d->inner_border[3])};
  const int32_t aw = std::max(0, area.width()), ah = std::max(0, area.height());
  const insets in = mapped_insets(s);
  // Offsets in pixels against the area; "auto" converts like a length, "*" counts 0 here.
  auto px_x = [&](const L& l) { return layout_px::is_flex(l) ? 0 : zero_if_unset(layout_px::width(v, child, l, aw, ah)); };
  auto px_y = [&](const L& l) { return layout_px::is_flex(l) ? 0 : zero_if_unset(layout_px::height(v, child, l, aw, ah)); };
  auto static_position = [&] {
    point o = offset_to_ancestor(v, container, child), own = child->position();
    return point{clamp32(int64_t(o.x) + own.x), clamp32(int64_t(o.y) + own.y)};
  };

  if (enum_value(s.position) == position_relative) {
    // Never resized: moved from where the flow put it.
    point at = static_position();
    int64_t x = at.x, y = at.y;
    if (in.left->is_definite()) x += px_x(*in.left);
    else if (in.right->is_definite()) x -= px_x(*in.right);
    if (in.top->is_definite()) y += px_y(*in.top);
    else if (in.bottom->is_definite()) y -= px_y(*in.bottom);
    return {clamp32(x), clamp32(y)};
  }
  html::layout_data* cd = own_data(child);
  if (!cd) return static_position();

  html::element* parent = child->layout_parent(v);
  const point parent_size = parent ? parent->size() : point{aw, ah};
  point available = parent_size;
  const int32_t static_width = html::element::compute_used_width(v, child, hold_style.ptr(), available);
  if (!(cd = own_data(child))) return static_position();
  const bool needs_static = !((in.left->is_set() || in.right->is_set()) && (in.top->is_set() || in.bottom->is_set()));
  const point static_at = needs_static ? static_position() : point{0, 0};

  // Horizontally.
  int64_t x = 0, width = 0;
  if (layout_px::is_flex(*in.left) || layout_px::is_flex(*in.right) || layout_px::is_flex(s.width)) {
    const bool automatic = !s.width.is_set() || s.width.is_auto();
    const int32_t weight = automatic ? 100 : layout_px::flex_weight(s.width);  // an automatic width weighs 0.1*
    const int32_t content_min = automatic || weight > 0 ? child->min_width_contribution(v, parent_size.x) : static_width;
    axis_share r = share_axis(*cd, s, false, aw, px_x(*in.left), layout_px::flex_weight(*in.left), zero_if_unset(content_min),
                              as_maximum(child->upper_width(v, parent_size.x)), weight, px_x(*in.right),
                              layout_px::flex_weight(*in.right));
    width = r.content;
    x = int64_t(area.left) + r.start + cd->outer_border[0] + cd->outer_padding[0];
  } else if (in.left->is_set() && !in.right->is_definite()) {
    width = std::max(static_width, child->used_width(v));
    x = int64_t(area.left) + px_x(*in.left) + mbp(*cd, 0);
  } else if (in.left->is_definite() && in.right->is_definite()) {
    x = int64_t(area.left) + px_x(*in.left) + mbp(*cd, 0);
    width = int64_t(area.right) - px_x(*in.right) - mbp(*cd, 2) - x + 1;
  } else if (in.right->is_set()) {
    width = std::max(static_width, child->used_width(v));
    x = int64_t(area.right) - px_x(*in.right) - mbp(*cd, 2) - width + 1;
  } else {
    width = static_width ? static_width : child->used_width(v);
    x = static_at.x;
  }
  child->set_width(v, clamp32(std::max<int64_t>(0, width)));
  if (!(cd = own_data(child))) return {clamp32(x), static_at.y};

  // Vertically, after the width is set.
  int64_t y = 0, height = 0;
  if (layout_px::is_flex(*in.top) || layout_px::is_flex(*in.bottom) || layout_px::is_flex(s.height)) {
    // An automatic height weighs nothing: the content keeps its own height.
    axis_share r = share_axis(*cd, s, true, ah, px_y(*in.top), layout_px::flex_weight(*in.top),
                              zero_if_unset(child->height_contribution(v, parent_size.y)),
                              as_maximum(child->upper_height(v, parent_size.y)), layout_px::flex_weight(s.height),
                              px_y(*in.bottom), layout_px::flex_weight(*in.bottom));
    height = r.content;
    y = int64_t(area.top) + r.start + cd->outer_border[1] + cd->outer_padding[1];
  } else if (in.top->is_set() && !in.bottom->is_definite()) {
    height = zero_if_unset(child->used_height_in(v, ah));
    y = int64_t(area.top) + px_y(*in.top) + mbp(*cd, 1);
  } else if (in.top->is_definite() && in.bottom->is_definite()) {
    y = int64_t(area.top) + px_y(*in.top) + mbp(*cd, 1);
    height = std::max<int64_t>(int64_t(area.bottom) - px_y(*in.bottom) - mbp(*cd, 3) - y + 1,
                               zero_if_unset(child->height_contribution(v, parent_size.y)));
  } else if (in.bottom->is_set()) {
    height = zero_if_unset(child->used_height_in(v, ah));
    y = int64_t(area.bottom) - px_y(*in.bottom) - mbp(*cd, 3) - height + 1;
  } else {
    height = zero_if_unset(child->used_height_in(v, ah));
    y = static_at.y;
  }
  child->set_height(v, clamp32(std::max<int64_t>(0, height)));
  return {clamp32(x), clamp32(y)};
}

void layout_positioned(html::view* v, html::element* e, point available, point maximum) {
  tool::handle<html::element> hold(e);
  html::ensure_styled(e, v);
  html::layout_data* d = own_data(e);
  if (!d) return;
  tool::handle<html::style> hold_style(e->style(v, nullptr, 1));
  const html::style& s = *hold_style;
  if (d->min_content_width == not_set) e->intrinsic_widths(v, d->min_content_width, d->max_content_width);
  if (!(d = own_data(e))) return;
  e->horizontal_metrics(v, available);
  e->vertical_metrics(v, available);
  const html::element::sides inner = e->inner_insets();
  const int32_t max_w = clamp32(int64_t(maximum.x) - inner.at[0] - inner.at[2]);
  const int32_t max_h = clamp32(int64_t(maximum.y) - inner.at[1] - inner.at[3]);
  const airborn_ctx* airborn = e->rare().positioned_ctx;

  // One axis: plain sizes when nothing on it is "*" (or the airborn context fixes the width),
  // else margins, borders, paddings and the content shared by their weights.
  auto size_axis = [&](bool vertical) -> int32_t {
    int a = vertical ? 1 : 0, b = vertical ? 3 : 2;
    const L& size = vertical ? s.height : s.width;
    const int32_t room = vertical ? available.y : available.x, limit = vertical ? max_h : max_w;
    int64_t weights = int64_t(layout_px::flex_weight(size)) + layout_px::flex_weight(s.margin[a]) +
                      layout_px::flex_weight(s.margin[b]) + border_weight(s, a) + border_weight(s, b) +
                      padding_weight(s, a) + padding_weight(s, b);
    if (weights == 0 || (!vertical && airborn && airborn->width != not_set)) {
      int32_t r;
      if (!size.is_set() || size.is_auto()) {
        int32_t upper = vertical ? e->upper_height(v, room) : e->upper_width(v, room);
        r = upper != not_set ? upper : (vertical ? e->used_height_in(v, room) : e->used_width_in(v, room));
      } else {
        r = vertical ? e->used_height_in(v, room) : e->used_width_in(v, room);
      }
      return std::min(zero_if_unset(r), limit);
    }
    int32_t upper = vertical ? e->upper_height(v, room) : e->upper_width(v, room);
    int32_t content_max = upper == not_set || upper == layout_px::no_limit ? html::flex_distributor::no_maximum
                                                                           : std::min(upper, limit);
    int32_t content_min = vertical ? e->height_contribution(v, room) : e->min_width_contribution(v, room);
    html::layout_data& ld = *own_data(e);
    axis_share r = share_axis(ld, s, vertical, room, ld.margin[a], layout_px::flex_weight(s.margin[a]),
                              zero_if_unset(content_min), content_max, layout_px::flex_weight(size), ld.margin[b],
                              layout_px::flex_weight(s.margin[b]));
    ld.margin[a] = r.start;
    ld.margin[b] = r.end;
    return r.content;
  };

  e->set_width(v, std::max(0, size_axis(false)));
  if (!own_data(e)) return;
  e->set_height(v, std::max(0, size_axis(true)));
}

bool is_overflown_x(html::view* v, html::element* e) {
  html::layout_data* d = own_data(e);
  if (!d) return false;
  const html::style& s = used(e, v);
  int32_t overflow = enum_value(s.overflow_x), white_space = enum_value(s.white_space);
  if (overflow != overflow_hidden && overflow != overflow_hidden_scroll) return false;
  if (white_space != 1 && white_space != 2) return false;  // nowrap, pre
  if (!is_set(s.text_overflow) || s.text_overflow == 0) return false;  // 0: clip
  return d->width < e->max_content_width(v);
}

bool is_overflown_y(html::view* v, html::element* e) {
  html::layout_data* d = own_data(e);
  if (!d) return false;
  const html::style& s = used(e, v);
  if (enum_value(s.overflow_y) != overflow_hidden || enum_value(s.white_space) == 1) return false;
  if (!is_set(s.text_overflow) || s.text_overflow == 0) return false;
  return d->height < e->min_content_height(v);
}

}  // namespace html
