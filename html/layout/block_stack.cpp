// The stack's passes: the width pass sizes and aligns every child against the whole content
// width and answers the tallest margin box; the height pass sorts the children into stacking
// order and fits each one into the whole content height with its own seven-item spring list,
// aligned by the stack's content-vertical-align. Painting and hit testing follow the order.
#include "html/layout/block_stack.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_drawing.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/floats_ctx.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"

namespace html {

namespace {

using block_pass::own_data;
using block_pass::sat;
using block_pass::sat16;
using block_pass::used;
using layout_px::not_set;
using layout_px::zero_if_unset;

const char block_stack_tag = 0;

bool scrolls(int32_t overflow) { return overflow >= overflow_scroll && overflow <= overflow_scroll_indicator; }
bool scrolls_or_none(int32_t overflow) {
  return is_set(overflow) && (overflow == overflow_none || scrolls(overflow));
}

int32_t limit_of(int32_t l) { return l == layout_px::no_limit ? not_set : l; }
int32_t border_weight(const html::style& s, int side) {
  return enum_value(s.border_styles[side]) ? layout_px::flex_weight(s.border_widths[side]) : 0;
}

int64_t top_parts(const html::layout_data* d) { return int64_t(d->margin[1]) + d->outer_border[1] + d->outer_padding[1]; }
int64_t bottom_parts(const html::layout_data* d) {
  return int64_t(d->margin[3]) + d->outer_border[3] + d->outer_padding[3];
}

}  // namespace

const block_stack_class& block_stack_class::instance() {
  static const block_stack_class cls;
  return cls;
}

const void* block_stack_class::type_tag(node*) const { return &block_stack_tag; }
bool block_stack_class::is_kind(node* self, const void* tag) const {
  return tag == &block_stack_tag || block_class::is_kind(self, tag);
}
tool::chars block_stack_class::type_name(node*) const { return tool::chars("block_stack"); }
int block_stack_class::layout_kind(html::element*) const { return 9; }

void block_stack_class::sort_by_z(html::view* v, html::element* self) {
  auto* d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (!d || d->list.size() < 2) return;
  struct keyed {
    int32_t z;
    int32_t index;
    tool::handle<html::element> child;
  };
  std::vector<keyed> keys;
  keys.reserve(d->list.size());
  bool sorted = true;
  for (tool::handle<html::element>& c : d->list) {
    int32_t z = 0, index = 0;
    if (c) {
      z = std::max(0, enum_value(used(c, v).z_index));
      index = c->node_index();
    }
    if (!keys.empty() && (keys.back().z > z || (keys.back().z == z && keys.back().index > index))) sorted = false;
    keys.push_back({z, index, c});
  }
  if (sorted) return;
  std::stable_sort(keys.begin(), keys.end(),
                   [](const keyed& a, const keyed& b) { return a.z != b.z ? a.z < b.z : a.index < b.index; });
  if (!(d = dynamic_cast<html::block_layout_data*>(own_data(self))) || d->list.size() != keys.size()) return;
  for (size_t i = 0; i < keys.size(); ++i) {
    d->list[i] = keys[i].child;
    if (keys[i].child) keys[i].child->layout_index = int32_t(i);
  }
}

int block_stack_class::layout_width(html::element* self, html::view* v, int w) const {
  auto* d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (!d) return 0;
  const html::style& s = used(self, v);
  if (d->width != w) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->width = w;
  gool::geom::rect_t<int> client = self->client_rect(v);
  int32_t e = client.width(), client_h = client.height();
  const bool scrollable = scrolls(enum_value(s.overflow_x));
  if (scrollable && d->min_content_width != not_set) e = std::max(e, d->min_content_width);
  if (d->min_content_width != not_set && d->min_content_height != not_set && e == d->client_width)
    return zero_if_unset(d->min_content_height);
  d->client_width = e;
  d->client_height = 0;
  d->min_content_height = d->max_content_height = not_set;
  if (d->min_content_width == not_set || (self->layout_flags & layout_flag_width_percent_base)) {
    d->min_content_width = d->max_content_width = not_set;
    int lo = 0, hi = 0;
    self->intrinsic_widths(v, lo, hi);
    if (!(d = dynamic_cast<html::block_layout_data*>(own_data(self)))) return 0;
    if (scrollable) e = std::max(e, zero_if_unset(d->min_content_width));
    d->client_width = e;
  }
  if (html::floats_ctx* ctx = html::floats_ctx::of(self, false)) ctx->reset(v);

  const int align = s.content_horizontal_alignment();
  const bool no_overflow = enum_value(s.overflow_x) == overflow_none && is_set(s.overflow_x);
  const int64_t x0 = int64_t(d->inner_border[0]) + d->inner_padding[0];
  int64_t tallest = 0;
  tool::array<tool::handle<html::element>> children = d->list;
  for (tool::handle<html::element>& ch : children) {
    html::element* c = ch.ptr();
    if (!c) continue;
    html::style& cs = *c->style(v, nullptr, 1);
    if (block_pass::skipped(cs)) continue;
    gool::geom::point_t<int> avail{e, client_h};
    int32_t t = html::element::compute_used_width(v, c, &cs, avail);
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    int32_t position = enum_value(cs.position);
    if (position != position_static) register_positioned_child(v, self, c);
    if (position >= position_absolute) {
      cd->x = sat(int64_t(cd->outer_border[0]) + cd->margin[0] + cd->outer_padding[0]);
      cd->y = sat(top_parts(cd));
      continue;
    }
    if (enum_value(cs.visibility) == visibility_collapse) continue;
    cd->y = sat(top_parts(cd));
    c->set_width(v, t);
    if (!(cd = own_data(c))) continue;
    cd->height = zero_if_unset(c->used_height_in(v, 0));
    int64_t sides = int64_t(cd->margin[0]) + cd->margin[2] + cd->outer_border[0] + cd->outer_border[2] +
                    cd->outer_padding[0] + cd->outer_padding[2];
    int64_t free = int64_t(e) - (sides + cd->width);
    if (free < 0 && no_overflow) free = 0;
    int64_t x = x0 + cd->outer_border[0] + cd->margin[0] + cd->outer_padding[0];
    if (align == 3)
      x += free;
    else if (align == 2)
      x += free / 2;
    cd->x = sat(x);
    tallest = std::max(tallest, top_parts(cd) + cd->height + bottom_parts(cd));
  }
  if (!(d = dynamic_cast<html::block_layout_data*>(own_data(self)))) return 0;
  int32_t m = sat(tallest + d->inner_border[1] + d->inner_border[3] + d->inner_padding[1] + d->inner_padding[3]);
  d->min_content_height = d->max_content_height = d->extent_height = m;
  return m;
}

int block_stack_class::layout_height(html::element* self, html::view* v, int h) const {
  sort_by_z(v, self);
  auto* d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (!d) return 0;
  const html::style& s = used(self, v);
  if (d->height != h) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->height = h;
  gool::geom::rect_t<int> client = self->client_rect(v);
  int32_t H = client.height();
  if (d->list.is_empty()) {
    d->client_height = H;
    return d->width;
  }
  if (d->min_content_height != not_set && d->max_content_height != not_set && d->client_height == H) return d->width;
  d->client_width = client.width();
  d->client_height = H;
  const int64_t base = int64_t(d->inner_border[1]) + d->inner_padding[1];
  const int align = s.content_vertical_alignment();
  const bool clamp = scrolls_or_none(s.overflow_y);
  tool::array<tool::handle<html::element>> children = d->list;
  for (tool::handle<html::element>& ch : children) {
    html::element* c = ch.ptr();
    if (!c) continue;
    const html::style& cs = used(c, v);
    if (block_pass::skipped(cs) || enum_value(cs.visibility) == visibility_collapse || c->is_out_of_flow(v)) continue;
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    box_limits lim = c->vertical_metrics(v, {d->width, h});
    if (!(cd = own_data(c))) continue;
    const int32_t f = layout_px::flex_weight(cs.height);
    int32_t height_base = f > 0 ? c->used_min_height(v) : zero_if_unset(c->used_height_in(v, h));
    html::flex_distributor springs(7);
    springs.add(cd->margin[1], limit_of(lim.at[box_limits::margin_start]), layout_px::flex_weight(cs.margin[1]));
    springs.add(cd->outer_border[1], limit_of(lim.at[box_limits::outer_border_start]),
                cs.effective_box_sizing(1) < 2 ? border_weight(cs, 1) : 0);
    springs.add(cd->outer_padding[1], limit_of(lim.at[box_limits::outer_padding_start]),
                cs.effective_box_sizing(1) == 0 ? layout_px::flex_weight(cs.padding[1]) : 0);
    springs.add(height_base, limit_of(c->used_max_height(v)), f);
    springs.add(cd->outer_padding[3], limit_of(lim.at[box_limits::outer_padding_start + 1]),
                cs.effective_box_sizing(3) == 0 ? layout_px::flex_weight(cs.padding[3]) : 0);
    springs.add(cd->outer_border[3], limit_of(lim.at[box_limits::outer_border_start + 1]),
                cs.effective_box_sizing(3) < 2 ? border_weight(cs, 3) : 0);
    springs.add(cd->margin[3], limit_of(lim.at[box_limits::margin_start + 1]), layout_px::flex_weight(cs.margin[3]));
    int64_t used_space = springs.distribute(H, true);
    // Each child is aligned on its own: against its own minimum, not the tallest child's.
    int64_t free = std::min<int64_t>(springs.remaining(),
                                     int64_t(h) - std::max<int64_t>(used_space, zero_if_unset(cd->min_content_height)));
    if (free < 0 && clamp) free = 0;
    int64_t offset = align == 2 ? base + free / 2 : align == 3 ? base + free : base;
    cd->margin[1] = springs.value(0);
    cd->outer_border[1] = sat16(springs.value(1));
    cd->outer_padding[1] = springs.value(2);
    cd->y = sat(offset + springs.value(0) + springs.value(1) + springs.value(2));
    c->set_height(v, springs.value(3));
    if (!(cd = own_data(c))) continue;
    cd->outer_padding[3] = springs.value(4);
    cd->outer_border[3] = sat16(springs.value(5));
    cd->margin[3] = springs.value(6);
  }
  return own_data(self) ? own_data(self)->width : 0;
}

void block_stack_class::paint_content(html::element* self, html::view* v, gool::graphics* g,
                                gool::geom::point_t<int> at, bool clip) const {
  sort_by_z(v, self);
  draw_block_children_unordered(v, self, g, at, clip);
}

html::element* block_stack_class::child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                                 bool exact) const {
  sort_by_z(v, self);
  const auto* list = self->ldata->layout_children();
  if (!list) return nullptr;
  tool::array<tool::handle<html::element>> children = *list;
  for (size_t i = children.size(); i-- > 0;) {
    html::element* c = children[i].ptr();
    if (!c || (c->state & state_popup) || c->float_side(v) != 0 || c->is_out_of_flow(v)) continue;
    if (!c->is_visible_chain(v, nullptr)) continue;
    gool::geom::point_t<int> p = c->position();
    gool::geom::point_t<int> local{sat(int64_t(pt.x) - p.x), sat(int64_t(pt.y) - p.y)};
    if (html::element* hit = c->element_at(v, local, exact)) return hit;
  }
  return nullptr;
}

}  // namespace html
