// The horizontal row's passes: intrinsic widths (the children's minimum and preferred widths
// with their gaps, summed), the width pass (one spring list over the row: the container's inner
// insets, six items per child, the trailing gap; the row moved by content-horizontal-align when
// space stays unassigned; the row baseline from the children's ascents and descents), and the
// height pass (each child fitted into the full height with its vertical alignment and the row
// baseline).
#include "html/layout/block_horizontal.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_drawing.h"
#include "html/layout/block_hit_testing.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/row_snapshot.h"
#include "html/view/view.h"

namespace html {

namespace {

using block_pass::own_data;
using block_pass::sat;
using block_pass::sat16;
using block_pass::used;
using layout_px::not_set;
using layout_px::zero_if_unset;

const char block_horizontal_tag = 0;

int32_t limit_of(int32_t l) { return l == layout_px::no_limit ? not_set : l; }

bool scrolls_or_none(int32_t overflow) {
  if (!is_set(overflow)) return false;
  return overflow == overflow_none || (overflow >= overflow_scroll && overflow <= overflow_scroll_indicator);
}

int32_t border_weight(const html::style& s, int side) {
  return enum_value(s.border_styles[side]) ? layout_px::flex_weight(s.border_widths[side]) : 0;
}

bool rtl(const html::style& s) { return s.direction == 1; }

}  // namespace

const block_horizontal_class& block_horizontal_class::instance() {
  static const block_horizontal_class cls;
  return cls;
}

const void* block_horizontal_class::type_tag(node*) const { return &block_horizontal_tag; }
bool block_horizontal_class::is_kind(node* self, const void* tag) const {
  return tag == &block_horizontal_tag || block_class::is_kind(self, tag);
}
tool::chars block_horizontal_class::type_name(node*) const { return tool::chars("block_horizontal"); }
int block_horizontal_class::layout_kind(html::element*) const { return 2; }

int32_t block_horizontal_class::row_baseline(int32_t ascent_max, int32_t descent_max, int32_t& tallest) {
  if (ascent_max == 0) return not_set;
  int64_t l = int64_t(ascent_max) + descent_max;
  if (l < tallest) return l > 0 ? sat(int64_t(ascent_max) * tallest / l) : ascent_max;
  tallest = sat(l);
  return ascent_max;
}

void block_horizontal_class::add_to_baseline(html::view* v, html::element* container, html::element* c, int32_t code,
                                             int32_t& ascent_max, int32_t& descent_max) {
  if (code != 4 && code != 5 && code != 6) return;
  int ascent = 0, descent = 0, total = 0;
  c->baseline_metrics(v, ascent, descent, total);
  if (code == 6) {
    ascent_max = std::max(ascent_max, ascent);
    descent_max = std::max(descent_max, descent);
    return;
  }
  int shift = c->baseline_shift_to(v, container);
  ascent_max = std::max(ascent_max, sat(int64_t(ascent) - shift));
  descent_max = std::max(descent_max, sat(int64_t(shift) + descent));
}

void block_horizontal_class::intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const {
  auto* d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (!d) return;
  const html::style& s = used(self, v);
  if (s.effective_box_sizing(0) != 0 || s.effective_box_sizing(2) != 0) {
    html::layout_data* pd = own_data(self->owner_or_parent());
    gool::geom::point_t<int> avail = pd ? gool::geom::point_t<int>{pd->width, pd->height}
                                        : v ? v->viewport_size() : gool::geom::point_t<int>();
    self->horizontal_metrics(v, avail);
  }
  int64_t inner = int64_t(d->inner_border[0]) + d->inner_border[2] + d->inner_padding[0] + d->inner_padding[2];
  int64_t lo = inner, hi = inner;
  tool::array<tool::handle<html::element>> children = d->list;
  html::element* previous = nullptr;
  for (tool::handle<html::element>& ch : children) {
    html::element* c = ch.ptr();
    if (!c) continue;
    html::style& cs = *c->style(v, nullptr, 1);
    if (block_pass::skipped(cs)) continue;
    gool::geom::point_t<int> avail{d->width, d->height};
    if (enum_value(cs.visibility) == visibility_collapse) {
      html::element::compute_used_width(v, c, &cs, avail);
      continue;
    }
    if (c->is_out_of_flow(v) || c->is_popup()) continue;
    html::element::compute_used_width(v, c, &cs, avail);
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    int32_t g = 0, gw = 0;
    horizontal_gap(v, self, previous, c, g, gw);
    int64_t dd = int64_t(cd->outer_border[0]) + cd->outer_border[2] + cd->outer_padding[0] + cd->outer_padding[2];
    lo += g + dd + zero_if_unset(c->min_width_contribution(v, not_set));
    int32_t w = c->capped_width(v);
    if (w == not_set) w = c->max_content_width(v);
    hi += g + dd + zero_if_unset(w);
    previous = c;
  }
  if (previous) {
    int32_t g = 0, gw = 0;
    horizontal_gap(v, self, previous, nullptr, g, gw);
    lo += g;
    hi += g;
  }
  if (!(d = dynamic_cast<html::block_layout_data*>(own_data(self)))) return;
  d->min_content_width = min_width = sat(lo);
  d->max_content_width = max_width = sat(std::max(hi, lo));
}

int block_horizontal_class::layout_width(html::element* self, html::view* v, int w) const {
  auto* d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (!d) return 0;
  const html::style& s = used(self, v);
  if (d->width != w) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->width = w;
  int32_t cw = self->client_rect(v).width();
  if (d->min_content_width != not_set && d->min_content_height != not_set && d->client_width == cw)
    return zero_if_unset(d->min_content_height);
  d->client_width = cw;
  d->client_height = 0;
  d->height = 0;
  d->min_content_height = d->max_content_height = not_set;
  if (d->min_content_width == not_set) {
    int lo = 0, hi = 0;
    self->intrinsic_widths(v, lo, hi);
    if (!(d = dynamic_cast<html::block_layout_data*>(own_data(self)))) return 0;
  }

  row_snapshot row(d->list, 0, d->list.size(), rtl(s));
  html::flex_distributor springs(row.count * 6 + 5);
  const int32_t sizing_left = s.effective_box_sizing(0), sizing_right = s.effective_box_sizing(2);
  springs.add(sizing_left >= 2 ? d->inner_border[0] : 0, not_set, sizing_left >= 2 ? border_weight(s, 0) : 0);
  springs.add(sizing_left >= 1 ? d->inner_padding[0] : 0, not_set,
              sizing_left >= 1 ? layout_px::flex_weight(s.padding[0]) : 0);
  tool::array<html::element*> parts;
  html::element* previous = nullptr;
  for (int i = 0; i < row.count; ++i) {
    html::element* c = row[i];
    if (!c) continue;
    html::style& cs = *c->style(v, nullptr, 1);
    if (block_pass::skipped(cs) || enum_value(cs.visibility) == visibility_collapse) continue;
    if (enum_value(cs.position) >= position_relative) register_positioned_child(v, self, c);
    if (c->is_out_of_flow(v) || c->is_popup()) continue;
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    box_limits lim = c->horizontal_metrics(v, {w, w});
    int32_t g = 0, gw = 0;
    horizontal_gap(v, self, previous, c, g, gw);
    springs.add(g, limit_of(lim.at[box_limits::margin_start]), gw);
    springs.add(cd->outer_border[0], limit_of(lim.at[box_limits::outer_border_start]),
                cs.effective_box_sizing(0) < 2 ? border_weight(cs, 0) : 0);
    springs.add(cd->outer_padding[0], limit_of(lim.at[box_limits::outer_padding_start]),
                cs.effective_box_sizing(0) == 0 ? layout_px::flex_weight(cs.padding[0]) : 0);
    int32_t base = zero_if_unset(c->min_width_contribution(v, w));
    int32_t max = c->upper_width(v, w);
    int32_t weight = 0;
    if (layout_px::is_flex(cs.width)) {
      weight = layout_px::flex_weight(cs.width);
    } else if (!cs.width.is_set() && !cs.min_width.is_set()) {
      // An unset width grows from its minimum towards its max-content width with a large weight.
      weight = 10000;
      if (max == not_set) max = c->max_content_width(v);
    }
    springs.add(base, limit_of(max), weight);
    const bool content_box = cs.effective_box_sizing(2) == 0;
    springs.add(content_box ? cd->outer_padding[2] : 0, limit_of(lim.at[box_limits::outer_padding_start + 1]),
                content_box ? layout_px::flex_weight(cs.padding[2]) : 0);
    springs.add(cd->outer_border[2], limit_of(lim.at[box_limits::outer_border_start + 1]),
                cs.effective_box_sizing(2) < 2 ? border_weight(cs, 2) : 0);
    parts.push(c);
    previous = c;
  }
  int32_t trailing = 0, trailing_weight = 0;
  if (previous) horizontal_gap(v, self, previous, nullptr, trailing, trailing_weight);
  springs.add(trailing, not_set, trailing_weight);
  springs.add(sizing_right >= 1 ? d->inner_padding[2] : 0, not_set,
              sizing_right >= 1 ? layout_px::flex_weight(s.padding[2]) : 0);
  springs.add(sizing_right >= 2 ? d->inner_border[2] : 0, not_set, sizing_right >= 2 ? border_weight(s, 2) : 0);

  int64_t bases = springs.sum_of_minimums();
  d->min_content_width = sat(bases);
  if (d->max_content_width == not_set || d->max_content_width < d->min_content_width)
    d->max_content_width = d->min_content_width;
  int64_t used_space = springs.distribute(w, true);
  int64_t free = std::min<int64_t>(springs.remaining(), int64_t(w) - std::max(used_space, bases));
  if (free < 0 && scrolls_or_none(s.overflow_x)) free = 0;
  int align = s.content_horizontal_alignment();
  int64_t offset = align == 2 ? free / 2 : align == 3 ? free : 0;

  d->inner_border[0] = sat16(springs.value(0));
  d->inner_padding[0] = springs.value(1);
  int64_t x = offset + springs.value(0) + springs.value(1);
  int k = 2;
  int32_t ascent_max = 0, descent_max = 0, tallest = 0, tallest_max = 0;
  const int32_t percent_base = self->percent_base_height(v);
  const int content_valign = s.content_vertical_alignment();
  size_t next_part = 0;
  for (int i = 0; i < row.count; ++i) {
    html::element* c = row[i];
    if (!c) continue;
    if (next_part < parts.size() && parts[next_part] == c) {
      ++next_part;
    } else {
      // Out of the springs: an out-of-flow child stands at x with its own stored parts.
      const html::style& cs = used(c, v);
      html::layout_data* cd = own_data(c);
      if (cd && !block_pass::skipped(cs) && enum_value(cs.visibility) != visibility_collapse && c->is_out_of_flow(v)) {
        cd->x = sat(x + cd->margin[0] + cd->outer_border[0] + cd->outer_padding[0]);
        cd->y = sat(int64_t(cd->margin[1]) + cd->outer_border[1] + cd->outer_padding[1]);
      }
      continue;
    }
    html::layout_data* cd = own_data(c);
    int32_t g = springs.value(k), bl = springs.value(k + 1), pl = springs.value(k + 2), wd = springs.value(k + 3);
    int32_t pr = springs.value(k + 4), br = springs.value(k + 5);
    k += 6;
    cd->margin[0] = g;
    cd->outer_border[0] = sat16(bl);
    cd->outer_padding[0] = pl;
    int64_t child_x = x + g + bl + pl;
    cd->x = sat(child_x);
    c->set_width(v, wd);
    if (!(cd = own_data(c))) continue;
    x = child_x + cd->width + pr + br;
    cd->outer_padding[2] = pr;
    cd->outer_border[2] = sat16(br);
    cd->margin[2] = springs.value(k);  // the gap after it, stored on both neighbours
    c->vertical_metrics(v, {w, 0});
    if (!(cd = own_data(c))) continue;
    int64_t e = int64_t(cd->margin[1]) + cd->margin[3] + cd->outer_border[1] + cd->outer_border[3] +
                cd->outer_padding[1] + cd->outer_padding[3];
    tallest = std::max(tallest, sat(e + zero_if_unset(c->height_contribution(v, percent_base))));
    tallest_max = std::max(tallest_max, sat(e + zero_if_unset(c->upper_height(v, percent_base))));
    const html::style& cs = used(c, v);
    int32_t code = is_set(cs.vertical_align) ? cs.vertical_align : content_valign;
    add_to_baseline(v, self, c, code, ascent_max, descent_max);
  }
  if (!(d = dynamic_cast<html::block_layout_data*>(own_data(self)))) return 0;
  int n = springs.count();
  d->inner_padding[2] = springs.value(n - 2);
  d->inner_border[2] = sat16(springs.value(n - 1));

  d->row_baseline = row_baseline(ascent_max, descent_max, tallest);
  int64_t vertical = int64_t(d->inner_border[1]) + d->inner_border[3] + d->inner_padding[1] + d->inner_padding[3];
  int64_t l = int64_t(ascent_max) + descent_max;
  int32_t content = sat(vertical + std::max<int64_t>(l, tallest));
  d->min_content_height = content;
  d->height = content;
  d->max_content_height = std::max(content, sat(vertical + tallest_max));
  d->extent_width = sat(x + d->inner_padding[2] + d->inner_border[2]);
  d->extent_height = content;
  return content;
}

int block_horizontal_class::layout_height(html::element* self, html::view* v, int h) const {
  auto* d = dynamic_cast<html::block_layout_data*>(own_data(self));
  if (!d) return 0;
  const html::style& s = used(self, v);
  if (d->height != h) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->height = h;
  gool::geom::rect_t<int> client = self->client_rect(v);
  int32_t cw = client.width(), ch = client.height();
  if (d->list.is_empty()) {
    d->client_height = ch;
    return d->width;
  }
  if (d->min_content_height != not_set && d->max_content_height != not_set && d->client_height == ch) return d->width;
  d->client_width = cw;
  d->client_height = ch;
  const int64_t y0 = int64_t(d->inner_border[1]) + d->inner_padding[1];
  const int32_t baseline = d->row_baseline;
  const int content_valign = s.content_vertical_alignment();
  row_snapshot row(d->list, 0, d->list.size(), false);
  for (int i = 0; i < row.count; ++i) {
    html::element* c = row[i];
    if (!c || !takes_part(v, c)) continue;
    const html::style& cs = used(c, v);
    int32_t code = is_set(cs.vertical_align) ? cs.vertical_align : content_valign;
    fit_child_height(v, c, h, true, code, baseline);
    if (html::layout_data* cd = own_data(c)) cd->y = sat(cd->y + y0);
  }
  return own_data(self) ? own_data(self)->width : 0;
}

bool block_horizontal_class::row_first_baseline(html::view* v, html::element* self, float& out) {
  html::layout_data* d = own_data(self);
  if (!d) return false;
  const html::style& s = used(self, v);
  const length_value& height = s.height;
  bool intrinsic_height = height.is_auto() || layout_px::is_keyword(height, length_value::kw_min_content) ||
                          layout_px::is_keyword(height, length_value::kw_max_content);
  int32_t oy = enum_value(s.overflow_y);
  if (oy >= overflow_hidden && oy <= overflow_scroll_indicator && !intrinsic_height) {
    out = float(int64_t(d->outer_border[1]) + zero_if_unset(d->height) + d->margin[1] + d->outer_padding[1]);
    return true;
  }
  html::element* first = nullptr;
  self->visit_layout_children([&](html::element* c) {
    const html::style& cs = used(c, v);
    if (enum_value(cs.position) > position_relative || c->float_side(v) != 0) return false;
    first = c;
    return true;
  });
  html::layout_data* cd = own_data(first);
  if (!cd) return false;
  int64_t own_top = int64_t(d->outer_border[1]) + d->margin[1] + d->outer_padding[1];
  int64_t child_top = int64_t(cd->outer_border[1]) + cd->margin[1] + cd->outer_padding[1];
  out = float(own_top + cd->y) + (first->baseline(v) - float(child_top));
  return true;
}

float block_horizontal_class::baseline(html::element* self, html::view* v) const {
  float out = 0;
  if (row_first_baseline(v, self, out)) return out;
  return element_class::baseline(self, v);
}

void block_horizontal_class::baseline_metrics(html::element* self, html::view* v, int& ascent, int& descent,
                                              int& total) const {
  float b = 0;
  if (!row_first_baseline(v, self, b)) {
    element_class::baseline_metrics(self, v, ascent, descent, total);
    return;
  }
  html::element::sides i = self->outer_insets();
  int64_t all = int64_t(zero_if_unset(self->ldata->height)) + i.at[1] + i.at[3];
  total = sat(all);
  ascent = sat(int64_t(b));
  descent = sat(all - ascent);
}

void block_horizontal_class::paint_content(html::element* self, html::view* v, gool::graphics* g,
                                gool::geom::point_t<int> at, bool clip) const {
  draw_block_children_unordered(v, self, g, at, clip);
}

html::element* block_horizontal_class::child_at_point(html::element* self, html::view* v, gool::geom::point_t<int> pt,
                                                      bool exact) const {
  return block_child_at_point(v, self, pt, exact);
}

}  // namespace html
