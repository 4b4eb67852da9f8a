// The wrapping column container's passes: every pass breaks the children into columns by their
// minimum heights, collapsed vertical gaps and `clear`, and lays each column out once: the
// children placed inside the column width by content-horizontal-align and sharing the column
// height as springs, the column aligned by content-vertical-align. The columns' extent is the
// container's content width.
#include "html/layout/block_flow_v.h"

#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/layout/block_drawing.h"
#include "html/layout/block_hit_testing.h"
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
using column_record = block_vertical_wrap_data::column;

const char block_vertical_wrap_tag = 0;

int32_t border_weight(const html::style& s, int side) {
  return enum_value(s.border_styles[side]) ? layout_px::flex_weight(s.border_widths[side]) : 0;
}

bool clears(html::view* v, html::element* e, int side) {
  if (!e) return false;
  int32_t c = enum_value(used(e, v).clear);
  return c == side || c == 3;
}

int64_t sides_x(const html::layout_data* d) {
  return int64_t(d->margin[0]) + d->margin[2] + d->outer_border[0] + d->outer_border[2] + d->outer_padding[0] +
         d->outer_padding[2];
}
int64_t sides_y(const html::layout_data* d) {
  return int64_t(d->margin[1]) + d->margin[3] + d->outer_border[1] + d->outer_border[3] + d->outer_padding[1] +
         d->outer_padding[3];
}

int32_t fit_as_block(html::view* v, html::element* c, int32_t w, int32_t h) {
  gool::geom::point_t<int> avail{w, h};
  return html::element::compute_used_width(v, c, c->style(v, nullptr, 1), avail);
}

// A child that stands in a column: displayed, not collapsed, in flow, attached.
bool in_column(html::view* v, html::element* c) {
  if (!c) return false;
  const html::style& s = used(c, v);
  if (block_pass::skipped(s) || enum_value(s.visibility) == visibility_collapse) return false;
  return !c->is_out_of_flow(v) && !c->is_popup();
}

}  // namespace

const block_vertical_wrap_class& block_vertical_wrap_class::instance() {
  static const block_vertical_wrap_class cls;
  return cls;
}

const void* block_vertical_wrap_class::type_tag(node*) const { return &block_vertical_wrap_tag; }
bool block_vertical_wrap_class::is_kind(node* self, const void* tag) const {
  return tag == &block_vertical_wrap_tag || block_vertical_class::is_kind(self, tag);
}
tool::chars block_vertical_wrap_class::type_name(node*) const { return tool::chars("block_vertical_wrap"); }
int block_vertical_wrap_class::layout_kind(html::element*) const { return 4; }

block_vertical_wrap_data* block_vertical_wrap_class::data_of(html::element* e) {
  return dynamic_cast<block_vertical_wrap_data*>(own_data(e));
}

void block_vertical_wrap_class::layout_column(html::view* v, html::element* self, int first, int end, int32_t cx,
                                              int32_t cy, int32_t cwid) {
  block_vertical_wrap_data* d = data_of(self);
  if (!d) return;
  const html::style& s = used(self, v);
  const int32_t ch = self->client_rect(v).height();
  const int32_t container_h = self->percent_base_height(v);
  const int halign = s.content_horizontal_alignment();
  const bool no_overflow = enum_value(s.overflow_x) == overflow_none && is_set(s.overflow_x);
  row_snapshot column(d->list, size_t(std::max(first, 0)), size_t(std::max(end, 0)), false);
  html::flex_distributor springs(column.count * 6 + 1);
  tool::array<html::element*> parts;
  html::element* previous = nullptr;
  for (int i = 0; i < column.count; ++i) {
    html::element* c = column[i];
    if (!in_column(v, c)) continue;
    int32_t w = fit_as_block(v, c, cwid, ch);
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    int64_t free = int64_t(cwid) - sides_x(cd) - w;
    if (free < 0 && no_overflow) free = 0;
    int64_t x = int64_t(cx) + cd->margin[0] + cd->outer_border[0] + cd->outer_padding[0];
    if (halign == 3)
      x += free;
    else if (halign == 2)
      x += free / 2;
    c->set_width(v, w);
    if (!(cd = own_data(c))) continue;
    cd->x = sat(x);
    const html::style& cs = used(c, v);
    int32_t g = 0, gw = 0;
    gap_between(v, self, previous, c, g, gw);
    springs.add(g, not_set, gw);
    springs.add(cd->outer_border[1], not_set, cs.effective_box_sizing(1) < 2 ? border_weight(cs, 1) : 0);
    springs.add(cd->outer_padding[1], not_set, cs.effective_box_sizing(1) == 0 ? layout_px::flex_weight(cs.padding[1]) : 0);
    const int32_t f = layout_px::flex_weight(cs.height);
    int32_t base = layout_px::is_flex(cs.height) ? c->used_min_height(v) : zero_if_unset(c->used_height_in(v, container_h));
    int32_t max = c->used_max_height(v);
    springs.add(base, max == layout_px::no_limit ? not_set : max, f);
    const bool content_box = cs.effective_box_sizing(3) == 0;
    springs.add(content_box ? cd->outer_padding[3] : 0, not_set, content_box ? layout_px::flex_weight(cs.padding[3]) : 0);
    springs.add(cd->outer_border[3], not_set, cs.effective_box_sizing(3) < 2 ? border_weight(cs, 3) : 0);
    parts.push(c);
    previous = c;
  }
  int32_t t = 0, tw = 0;
  if (previous) gap_between(v, self, previous, nullptr, t, tw);
  springs.add(t, not_set, tw);
  int64_t used_space = springs.distribute(ch, true);
  if (!(d = data_of(self))) return;
  int64_t free = std::min<int64_t>(springs.remaining(),
                                   int64_t(ch) - std::max<int64_t>(used_space, zero_if_unset(d->min_content_height)));
  free = std::max<int64_t>(free, 0);
  int valign = s.content_vertical_alignment();
  int32_t display = enum_value(s.display);
  if (display == display_inline || display == display_inline_block) valign = 1;
  int64_t y = int64_t(cy) + (valign == 2 ? free / 2 : valign == 3 ? free : 0);

  size_t next_part = 0;
  int k = 0;
  for (int i = 0; i < column.count; ++i) {
    html::element* c = column[i];
    if (!c) continue;
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    if (next_part >= parts.size() || parts[next_part] != c) {
      const html::style& cs = used(c, v);
      if (!block_pass::skipped(cs) && enum_value(cs.position) >= position_absolute) {
        cd->x = sat(int64_t(cd->margin[0]) + cd->outer_border[0] + cd->outer_padding[0]);
        cd->y = sat(y + cd->margin[1] + cd->outer_border[1] + cd->outer_padding[1]);
      }
      continue;
    }
    ++next_part;
    int32_t g = springs.value(k), bt = springs.value(k + 1), pt = springs.value(k + 2), ht = springs.value(k + 3);
    int32_t pb = springs.value(k + 4), bb = springs.value(k + 5);
    k += 6;
    cd->margin[1] = g;
    cd->outer_border[1] = sat16(bt);
    cd->outer_padding[1] = pt;
    int64_t content_y = y + g + bt + pt;
    cd->y = sat(content_y);
    c->set_height(v, ht);
    if (!(cd = own_data(c))) continue;
    cd->outer_padding[3] = pb;
    cd->outer_border[3] = sat16(bb);
    cd->margin[3] = springs.value(k);
    y = content_y + cd->height + pb + bb;
  }
}

void block_vertical_wrap_class::layout_columns(html::view* v, html::element* self) {
  block_vertical_wrap_data* d = data_of(self);
  if (!d) return;
  d->columns.clear();
  if (d->list.is_empty()) return;
  const html::style& s = used(self, v);
  const length_value& spacing = s.border_spacing_x;
  const int32_t column_gap =
      spacing.is_set() && !layout_px::is_flex(spacing) ? zero_if_unset(layout_px::width(v, self, spacing, 0, 0)) : 0;
  int64_t gap_before = 0;
  gool::geom::rect_t<int> client = self->client_rect(v);
  int64_t H = client.height();
  if (H == 0) {
    int64_t used_h = zero_if_unset(self->used_height(v));
    int64_t lo = self->used_min_height(v), hi = self->used_max_height(v);
    H = hi > lo ? std::clamp(used_h, lo, hi) : std::max(used_h, lo);
  }
  const int32_t percent_base = self->percent_base_height(v);
  const int32_t top = sat(int64_t(d->inner_border[1]) + d->inner_padding[1]);
  const bool rtl = s.direction == 1;
  int64_t x = rtl ? int64_t(client.right) - d->inner_border[2] - d->inner_padding[2]
                  : int64_t(client.left) + d->inner_border[0] + d->inner_padding[0];
  int first = 0;
  int64_t height_so_far = top, column_width = 0, tallest = 0, total = 0;
  html::element* previous = nullptr;
  std::vector<column_record> columns;
  auto close_column = [&](int end) {
    columns.push_back({first, end - 1});
    // Right to left mirrors left to right: the gap comes before a column, never after the last,
    // so the extent measured from the right edge is the same.
    int64_t at = rtl ? x - gap_before - column_width + 1 : x + gap_before;
    layout_column(v, self, first, end, sat(at), top, sat(column_width));
    if (rtl)
      x -= gap_before + column_width;
    else
      x += gap_before + column_width;
    gap_before = column_gap;
  };
  tool::array<tool::handle<html::element>> children = d->list;
  const int count = int(children.size());
  const int32_t cw = d->width, chh = d->height;
  for (int i = 0; i < count; ++i) {
    html::element* c = children[size_t(i)].ptr();
    if (!c) continue;
    html::style& cs = *c->style(v, nullptr, 1);
    if (block_pass::skipped(cs)) continue;
    if (enum_value(cs.position) >= position_relative) register_positioned_child(v, self, c);
    if (c->is_out_of_flow(v) || c->is_popup() || enum_value(cs.visibility) == visibility_collapse) {
      fit_as_block(v, c, cw, chh);
      continue;
    }
    fit_as_block(v, c, cw, chh);
    html::layout_data* cd = own_data(c);
    if (!cd) continue;
    int64_t candidate = std::max<int64_t>(column_width, int64_t(zero_if_unset(c->min_width_contribution(v, not_set))) + sides_x(cd));
    int32_t g = 0, gw = 0;
    gap_between(v, self, previous, c, g, gw);
    int64_t so_far = height_so_far + g;
    fit_child_width(v, c, sat(candidate), true, cs.content_horizontal_alignment());
    if (!(cd = own_data(c))) continue;
    int64_t E = int64_t(zero_if_unset(c->height_contribution(v, not_set))) + cd->outer_border[1] + cd->outer_border[3] +
                cd->outer_padding[1] + cd->outer_padding[3];
    bool breaks = previous &&
                  (H < E + cd->margin[3] + so_far || clears(v, c, 1) || clears(v, previous, 2));
    if (breaks) {
      close_column(i);
      first = i;
      height_so_far = top;
      column_width = 0;
      previous = nullptr;
      --i;  // measured again as the first child of the new column
      continue;
    }
    height_so_far = so_far + E;
    column_width = candidate;
    tallest = std::max(tallest, sides_y(cd) + zero_if_unset(c->height_contribution(v, percent_base)));
    total += E;
    previous = c;
  }
  if (first < count) close_column(count);
  if (!(d = data_of(self))) return;
  d->columns = std::move(columns);
  int64_t extent = rtl ? int64_t(client.right) - x : x;
  int32_t width = sat(extent + d->inner_border[2] + d->inner_padding[2]);
  d->min_content_width = d->max_content_width = d->extent_width = width;
  int64_t inner_y = int64_t(d->inner_border[1]) + d->inner_border[3] + d->inner_padding[1] + d->inner_padding[3];
  d->min_content_height = d->extent_height = sat(inner_y + tallest);
  d->max_content_height = sat(inner_y + total);
}

void block_vertical_wrap_class::intrinsic_widths(html::element* self, html::view* v, int& min_width,
                                                 int& max_width) const {
  block_class::intrinsic_widths(self, v, min_width, max_width);
  layout_columns(v, self);
  if (block_vertical_wrap_data* d = data_of(self)) {
    min_width = d->min_content_width;
    max_width = d->max_content_width;
  }
}

int block_vertical_wrap_class::layout_width(html::element* self, html::view* v, int w) const {
  block_vertical_wrap_data* d = data_of(self);
  if (!d) return 0;
  if (d->width != w) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->width = w;
  layout_columns(v, self);
  if (!(d = data_of(self))) return 0;
  d->content_offset_x = 0;
  return zero_if_unset(d->min_content_height);
}

int block_vertical_wrap_class::layout_height(html::element* self, html::view* v, int h) const {
  block_vertical_wrap_data* d = data_of(self);
  if (!d) return 0;
  if (d->height != h) d->scroll_state &= ~html::layout_data::scroll_laid_out;
  d->height = h;
  d->client_height = self->client_rect(v).height();
  layout_columns(v, self);
  if (!(d = data_of(self))) return 0;
  return zero_if_unset(d->min_content_width);
}

void block_vertical_wrap_class::paint_content(html::element* self, html::view* v, gool::graphics* g,
                                gool::geom::point_t<int> at, bool clip) const {
  draw_block_children_unordered(v, self, g, at, clip);
}

html::element* block_vertical_wrap_class::child_at_point(html::element* self, html::view* v,
                                                         gool::geom::point_t<int> pt, bool exact) const {
  return block_child_at_point(v, self, pt, exact);
}

// ---- Tabular queries

int block_vertical_wrap_class::row_count(html::element* self) const {
  block_vertical_wrap_data* d = data_of(self);
  return d ? flow_runs::longest(d->columns) : 0;
}

int block_vertical_wrap_class::column_count(html::element* self) const {
  block_vertical_wrap_data* d = data_of(self);
  return d ? int(d->columns.size()) : 0;
}

html::element* block_vertical_wrap_class::cell_at(html::element* self, int row, int column) const {
  block_vertical_wrap_data* d = data_of(self);
  return d ? flow_runs::child_at(d->list, d->columns, column, row) : nullptr;
}

void block_vertical_wrap_class::column_children(html::element* self, int column, html::element_list& out) {
  if (block_vertical_wrap_data* d = data_of(self))
    flow_runs::along(d->list, d->at(column), out);
  else
    out.clear();
}

void block_vertical_wrap_class::row_children(html::element* self, int row, html::element_list& out) {
  if (block_vertical_wrap_data* d = data_of(self))
    flow_runs::across(d->list, d->columns, row, out);
  else
    out.clear();
}

bool block_vertical_wrap_class::column_extent(html::view* v, html::element* self, int column, int32_t& left,
                                              int32_t& right) {
  html::element_list cells;
  column_children(self, column, cells);
  return flow_runs::margin_union(v, cells, false, left, right);
}

bool block_vertical_wrap_class::row_extent(html::view* v, html::element* self, int row, int32_t& top,
                                           int32_t& bottom) {
  html::element_list cells;
  row_children(self, row, cells);
  return flow_runs::margin_union(v, cells, true, top, bottom);
}

}  // namespace html
