// The wrapping row container's passes: intrinsic widths (the widest child footprint as minimum,
// the sum of the preferred footprints as maximum), the width pass (children measured one by one
// into rows by their footprints and `clear`, each row laid out once as a spring list like the
// horizontal row, with weight 1 for an unset width), and the height pass (each row's children
// fitted into the row's height with the row baseline, rows stacked with border-spacing-y).
#include "html/layout/block_flow_h.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_drawing.h"
#include "html/layout/block_hit_testing.h"
#include "html/layout/block_horizontal.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/flow_runs.h"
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
using row_record = block_horizontal_wrap_data::row;

const char block_horizontal_wrap_tag = 0;

int32_t limit_of(int32_t l) { return l == layout_px::no_limit ? not_set : l; }
int32_t border_weight(const html::style& s, int side) {
  return enum_value(s.border_styles[side]) ? layout_px::flex_weight(s.border_widths[side]) : 0;
}

int64_t outer_x(const html::layout_data* d) {
  return int64_t(d->outer_border[0]) + d->outer_border[2] + d->outer_padding[0] + d->outer_padding[2];
}
int64_t extras_x(const html::layout_data* d) { return outer_x(d) + d->margin[0] + d->margin[2]; }
int64_t extras_y(const html::layout_data* d) {
  return int64_t(d->outer_border[1]) + d->outer_border[3] + d->outer_padding[1] + d->outer_padding[3] + d->margin[1] +
         d->margin[3];
}

bool clears(html::view* v, html::element* e, int side) {
  if (!e) return false;
  int32_t c = enum_value(used(e, v).clear);
  return c == side || c == 3;  // 1 left, 2 right, 3 both
}

int32_t row_gap_of(html::view* v, html::element* self) {
  const length_value& l = used(self, v).border_spacing_y;
  return l.is_set() && !layout_px::is_flex(l) ? zero_if_unset(layout_px::height(v, self, l, 0, 0)) : 0;
}

// The fit of a child as a block child into the container's size: its used width, box parts of
// both axes resolved.
int32_t fit_as_block(html::view* v, html::element* c, int32_t w, int32_t h) {
  gool::geom::point_t<int> avail{w, h};
  return html::element::compute_used_width(v, c, c->style(v, nullptr, 1), avail);
}

}  // namespace

const block_horizontal_wrap_class& block_horizontal_wrap_class::instance() {
  static const block_horizontal_wrap_class cls;
  return cls;
}

const void* block_horizontal_wrap_class::type_tag(node*) const { return &block_horizontal_wrap_tag; }
bool block_horizontal_wrap_class::is_kind(node* self, const void* tag) const {
  return tag == &block_horizontal_wrap_tag || block_class::is_kind(self, tag);
}
tool::chars block_horizontal_wrap_class::type_name(node*) const { return tool::chars("block_horizontal_wrap"); }
int block_horizontal_wrap_class::layout_kind(html::element*) const { return 3; }

block_horizontal_wrap_data* block_horizontal_wrap_class::data_of(html::element* e) {
  return dynamic_cast<block_horizontal_wrap_data*>(own_data(e));
}

void block_horizontal_wrap_class::intrinsic_widths(html::element* self, html::view* v, int& min_width,
                                                   int& max_width) const {
  block_horizontal_wrap_data* d = data_of(self);
  if (!d) return;
  if (d->min_content_width != not_set && d->max_content_width != not_set) {
    min_width = d->min_content_width;
    max_width = d->max_content_width;
    return;
  }
  d->min_content_height = d->max_content_height = not_set;
  int64_t inner = int64_t(d->inner_border[0]) + d->inner_border[2] + d->inner_padding[0] + d->inner_padding[2];
  int64_t lo = inner, sum = inner;
  int64_t widest_min = 0, widest_pref = 0;
  const int32_t w = d->width, h = d->height;
  tool::array<tool::handle<html::element>> children = d->list;
  html::element* previous = nullptr;
  for (tool::handle<html::element>& ch : children) {
    html::element* c = ch.ptr();
    if (!c || block_pass::skipped(used(c, v))) continue;
    fit_as_block(v, c, w, h);
    if (c->is_out_of_flow(v) || c->float_side(v) != 0) continue;
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    int32_t g = 0, gw = 0;
    block_horizontal_class::horizontal_gap(v, self, previous, c, g, gw);
    int64_t e = outer_x(cd);
    int64_t fmin = g + e + zero_if_unset(c->min_width_contribution(v, not_set));
    int32_t pref = c->capped_width(v);
    if (pref == not_set) pref = c->max_content_width(v);
    int64_t fpref = g + e + zero_if_unset(pref);
    widest_min = std::max(widest_min, fmin);
    widest_pref = std::max(widest_pref, fpref);
    lo = std::max(lo, fmin);
    sum += fpref;
    previous = c;
  }
  int32_t t = 0, tw = 0;
  if (previous) block_horizontal_class::horizontal_gap(v, self, previous, nullptr, t, tw);
  if (!(d = data_of(self))) return;
  d->min_content_width = min_width = sat(lo + t);
  d->max_content_width = max_width = sat(std::max(sum + t, lo + t));
  d->widest_min_footprint = sat(widest_min);
  d->widest_pref_footprint = sat(widest_pref);
}

block_horizontal_wrap_class::row_result block_horizontal_wrap_class::layout_row(html::view* v, html::element* self,
                                                                                  int first, int end) {
  row_result out;
  block_horizontal_wrap_data* d = data_of(self);
  if (!d) return out;
  const html::style& s = used(self, v);
  int32_t W = d->width;
  if (enum_value(s.overflow_x) == overflow_none && is_set(s.overflow_x)) W = std::max(W, zero_if_unset(d->min_content_width));
  const int32_t cw = self->client_rect(v).width();
  const int32_t widest_min = zero_if_unset(d->widest_min_footprint), widest_pref = zero_if_unset(d->widest_pref_footprint);
  const int32_t container_h = d->height;
  row_snapshot row(d->list, size_t(std::max(first, 0)), size_t(std::max(end, 0)), s.direction == 1);
  html::flex_distributor springs(row.count * 6 + 1);
  tool::array<html::element*> parts;
  html::element* previous = nullptr;
  for (int i = 0; i < row.count; ++i) {
    html::element* c = row[i];
    if (!block_horizontal_class::takes_part(v, c)) continue;
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    const html::style& cs = used(c, v);
    box_limits lim = c->horizontal_metrics(v, {W, W});
    int32_t g = 0, gw = 0;
    block_horizontal_class::horizontal_gap(v, self, previous, c, g, gw);
    springs.add(g, limit_of(lim.at[box_limits::margin_start]), gw);
    springs.add(cd->outer_border[0], limit_of(lim.at[box_limits::outer_border_start]),
                cs.effective_box_sizing(0) < 2 ? border_weight(cs, 0) : 0);
    springs.add(cd->outer_padding[0], limit_of(lim.at[box_limits::outer_padding_start]),
                cs.effective_box_sizing(0) == 0 ? layout_px::flex_weight(cs.padding[0]) : 0);
    const int64_t own_outer = outer_x(cd);
    int32_t base = zero_if_unset(c->min_width_contribution(v, W));
    int32_t max, weight;
    if (cs.width.is_set()) {
      if (cs.min_width.is_auto()) base = sat(widest_min - own_outer);
      max = c->upper_width(v, cw);
      weight = layout_px::flex_weight(cs.width);
    } else {
      max = c->upper_width(v, W);
      if (max == not_set) max = c->max_content_width(v);
      weight = 1;
    }
    if (cs.max_width.is_auto()) max = sat(widest_pref - own_outer);
    springs.add(base, limit_of(max), weight);
    const bool content_box = cs.effective_box_sizing(2) == 0;
    springs.add(content_box ? cd->outer_padding[2] : 0, limit_of(lim.at[box_limits::outer_padding_start + 1]),
                content_box ? layout_px::flex_weight(cs.padding[2]) : 0);
    springs.add(cd->outer_border[2], limit_of(lim.at[box_limits::outer_border_start + 1]),
                cs.effective_box_sizing(2) < 2 ? border_weight(cs, 2) : 0);
    parts.push(c);
    previous = c;
  }
  int32_t t = 0, tw = 0;
  if (previous) block_horizontal_class::horizontal_gap(v, self, previous, nullptr, t, tw);
  springs.add(t, not_set, tw);
  springs.distribute(cw, true);
  if (!(d = data_of(self))) return out;
  int64_t unassigned = springs.remaining();
  int align = s.content_horizontal_alignment();
  int64_t x = int64_t(d->inner_border[0]) + d->inner_padding[0] +
              (align == 2 ? unassigned / 2 : align == 3 ? unassigned : 0);

  int32_t row_height = 0, tallest_max = 0, ascent_max = 0, descent_max = 0;
  size_t next_part = 0;
  int k = 0;
  for (int i = 0; i < row.count; ++i) {
    html::element* c = row[i];
    if (!c) continue;
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    if (next_part >= parts.size() || parts[next_part] != c) {
      const html::style& cs = used(c, v);
      if (!block_pass::skipped(cs) && c->is_out_of_flow(v)) {
        cd->x = sat(x + cd->margin[0] + cd->outer_border[0] + cd->outer_padding[0]);
        cd->y = sat(int64_t(cd->margin[1]) + cd->outer_border[1] + cd->outer_padding[1]);
      }
      continue;
    }
    ++next_part;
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
    int64_t e = extras_y(cd);
    row_height = std::max(row_height, sat(e + zero_if_unset(c->used_height_in(v, container_h))));
    int32_t upper = c->upper_height(v, not_set);
    tallest_max = std::max({tallest_max, row_height, sat(e + zero_if_unset(upper))});
    const html::style& cs = used(c, v);
    int32_t code = enum_value(cs.vertical_align);
    if (code == 0) code = 6;  // unset and auto count as baseline
    block_horizontal_class::add_to_baseline(v, self, c, code, ascent_max, descent_max);
    if (!(cd = own_data(c))) continue;
    cd->outer_padding[2] = pr;
    cd->outer_border[2] = sat16(br);
    cd->margin[2] = springs.value(k);
    x = child_x + wd + pr + br;
  }
  out.baseline = block_horizontal_class::row_baseline(ascent_max, descent_max, row_height);
  out.height = row_height;
  out.tallest_max = std::max(tallest_max, row_height);
  return out;
}

int block_horizontal_wrap_class::layout_width(html::element* self, html::view* v, int w) const {
  block_horizontal_wrap_data* d = data_of(self);
  if (!d) return 0;
  if (d->width != w) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->width = w;
  const int32_t cw = self->client_rect(v).width();
  if (d->min_content_width != not_set && d->min_content_height != not_set && d->client_width == cw)
    return zero_if_unset(d->min_content_height);
  d->client_width = cw;
  d->client_height = 0;
  d->height = 0;
  d->min_content_height = d->max_content_height = not_set;
  if (d->min_content_width == not_set || (self->layout_flags & layout_flag_width_percent_base)) {
    d->min_content_width = d->max_content_width = not_set;
    int lo = 0, hi = 0;
    self->intrinsic_widths(v, lo, hi);
    if (!(d = data_of(self))) return 0;
  }
  d->rows.clear();
  if (d->list.is_empty()) return 0;

  const int32_t row_gap = row_gap_of(v, self);
  const int64_t inner_x = int64_t(d->inner_border[0]) + d->inner_border[2] + d->inner_padding[0] + d->inner_padding[2];
  const int32_t widest_min = zero_if_unset(d->widest_min_footprint), widest_pref = zero_if_unset(d->widest_pref_footprint);
  int64_t y = int64_t(d->inner_border[1]) + d->inner_padding[1];
  int first = 0;
  int64_t row_width = 0, row_pref = 0, widest = 0, widest_row = 0;
  html::element* previous = nullptr;
  std::vector<row_record> rows;
  auto close_row = [&](int end) {
    row_result r = layout_row(v, self, first, end);
    rows.push_back({first, end - 1, 0, r.height, r.tallest_max, r.baseline});
    y += r.height;
  };
  tool::array<tool::handle<html::element>> children = d->list;
  const int count = int(children.size());
  for (int i = 0; i < count; ++i) {
    html::element* c = children[size_t(i)].ptr();
    if (!c) continue;
    html::style& cs = *c->style(v, nullptr, 1);
    if (block_pass::skipped(cs)) continue;
    if (enum_value(cs.visibility) == visibility_collapse) {
      fit_as_block(v, c, w, 0);
      continue;
    }
    fit_as_block(v, c, w, 0);
    if (enum_value(cs.position) >= position_relative) register_positioned_child(v, self, c);
    if (c->is_out_of_flow(v) || c->is_popup()) continue;
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    int32_t g = 0, gw = 0;
    block_horizontal_class::horizontal_gap(v, self, previous, c, g, gw);
    int64_t D = row_width + g;
    const int64_t own_outer = outer_x(cd);
    int64_t E = 0;
    if (cs.min_width.is_auto()) E = widest_min - own_outer;
    if (cs.max_width.is_auto()) E = std::max(E, widest_pref - own_outer);
    if (E == 0) {
      if (layout_px::flex_weight(cs.width) != 0)
        E = zero_if_unset(c->min_width_contribution(v, w));
      else if (cs.width.is_set() && !layout_px::is_flex(cs.width))
        E = zero_if_unset(c->used_width_in(v, w));
      else
        E = zero_if_unset(c->min_width_contribution(v, w));
    }
    E += own_outer;
    if (!(cd = own_data(c))) continue;
    bool row_first = previous == nullptr;
    bool stays = row_first || (D + E + cd->margin[2] <= cw && !clears(v, c, 1) && !clears(v, c->previous_element_sibling(), 2));
    if (!stays) {
      close_row(i);
      widest_row = std::max(widest_row, row_pref);
      first = i;
      row_width = 0;
      row_pref = 0;
      previous = nullptr;
      --i;  // measured again as the first child of the new row
      continue;
    }
    row_width = D + E;
    int32_t pref = c->upper_width(v, w);
    if (pref == not_set) pref = c->max_content_width(v);
    if (!(cd = own_data(c))) continue;
    row_pref += int64_t(zero_if_unset(pref)) + extras_x(cd) + g;
    widest = std::max(widest, extras_x(cd) + zero_if_unset(c->min_width_contribution(v, w)));
    previous = c;
  }
  if (first < count) close_row(count);
  if (!(d = data_of(self))) return 0;
  d->rows = std::move(rows);
  int64_t gaps = d->rows.empty() ? 0 : int64_t(d->rows.size() - 1) * row_gap;
  int32_t content = sat(y + d->inner_border[3] + d->inner_padding[3] + gaps);
  d->min_content_height = d->max_content_height = d->extent_height = content;
  d->height = content;
  d->min_content_width = sat(widest + inner_x);
  d->max_content_width = sat(inner_x + std::max(widest_row, row_pref));
  return content;
}

int block_horizontal_wrap_class::layout_height(html::element* self, html::view* v, int h) const {
  block_horizontal_wrap_data* d = data_of(self);
  if (!d) return 0;
  if (d->height != h) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->height = h;
  gool::geom::rect_t<int> client = self->client_rect(v);
  const int32_t cw = client.width(), ch = client.height();
  if (d->list.is_empty()) {
    d->client_height = ch;
    return d->width;
  }
  if (d->min_content_height != not_set && d->max_content_height != not_set && d->client_height == ch) return d->width;
  d->client_width = cw;
  d->client_height = ch;
  const int32_t row_gap = row_gap_of(v, self);
  int64_t y = int64_t(d->inner_border[1]) + d->inner_padding[1];
  std::vector<row_record> rows = d->rows;
  tool::array<tool::handle<html::element>> children = d->list;
  for (row_record& r : rows) {
    r.y = sat(y);
    for (int i = std::max(r.first, 0); i <= r.last && i < int(children.size()); ++i) {
      html::element* c = children[size_t(i)].ptr();
      if (!c) continue;
      const html::style& cs = used(c, v);
      if (block_pass::skipped(cs) || enum_value(cs.visibility) == visibility_collapse) continue;
      html::layout_data* cd = own_data(c);
      if (!cd) continue;
      if (c->is_out_of_flow(v)) {
        cd->x = sat(int64_t(cd->margin[0]) + cd->outer_border[0] + cd->outer_padding[0]);
        cd->y = sat(y + cd->margin[1] + cd->outer_border[1] + cd->outer_padding[1]);
        continue;
      }
      if (c->is_popup()) continue;
      fit_child_height(v, c, r.height, true, cs.content_vertical_alignment(), r.baseline);
      if ((cd = own_data(c))) cd->y = sat(cd->y + y);
    }
    y += int64_t(r.height) + row_gap;
  }
  if (!(d = data_of(self))) return 0;
  if (d->rows.size() == rows.size()) d->rows = std::move(rows);
  return d->width;
}

void block_horizontal_wrap_class::paint_content(html::element* self, html::view* v, gool::graphics* g,
                                gool::geom::point_t<int> at, bool clip) const {
  draw_block_children_unordered(v, self, g, at, clip);
}

html::element* block_horizontal_wrap_class::child_at_point(html::element* self, html::view* v,
                                                           gool::geom::point_t<int> pt, bool exact) const {
  return block_child_at_point(v, self, pt, exact);
}

// ---- Tabular queries

int block_horizontal_wrap_class::row_count(html::element* self) const {
  block_horizontal_wrap_data* d = data_of(self);
  return d ? int(d->rows.size()) : 0;
}

int block_horizontal_wrap_class::column_count(html::element* self) const {
  block_horizontal_wrap_data* d = data_of(self);
  return d ? flow_runs::longest(d->rows) : 0;
}

html::element* block_horizontal_wrap_class::cell_at(html::element* self, int row, int column) const {
  block_horizontal_wrap_data* d = data_of(self);
  return d ? flow_runs::child_at(d->list, d->rows, row, column) : nullptr;
}

void block_horizontal_wrap_class::row_children(html::element* self, int row, html::element_list& out) {
  if (block_horizontal_wrap_data* d = data_of(self))
    flow_runs::along(d->list, d->at(row), out);
  else
    out.clear();
}

void block_horizontal_wrap_class::column_children(html::element* self, int column, html::element_list& out) {
  if (block_horizontal_wrap_data* d = data_of(self))
    flow_runs::across(d->list, d->rows, column, out);
  else
    out.clear();
}

bool block_horizontal_wrap_class::row_extent(html::element* self, int row, int32_t& top, int32_t& bottom) {
  block_horizontal_wrap_data* d = data_of(self);
  if (!d || row < 0 || size_t(row) >= d->rows.size()) return false;
  top = d->rows[size_t(row)].y;
  bottom = sat(int64_t(top) + d->rows[size_t(row)].height - 1);
  return true;
}

bool block_horizontal_wrap_class::column_extent(html::view* v, html::element* self, int column, int32_t& left,
                                                int32_t& right) {
  html::element_list cells;
  column_children(self, column, cells);
  return flow_runs::margin_union(v, cells, false, left, right);
}

bool block_horizontal_wrap_class::row_at_y(html::element* self, int32_t y, int& row) {
  block_horizontal_wrap_data* d = data_of(self);
  if (!d) return false;
  for (size_t i = 0; i < d->rows.size(); ++i)
    if (y >= d->rows[i].y && int64_t(y) < int64_t(d->rows[i].y) + d->rows[i].height) {
      row = int(i);
      return true;
    }
  return false;
}

}  // namespace html
