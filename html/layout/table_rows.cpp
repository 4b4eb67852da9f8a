// Table row layout: the row group's width pass (cells laid out at their columns' widths, row
// minimums, maximums and weights, spanning cells spread over their rows) ending with a height
// pass at the minimum height; the height pass sharing extra height by the rows' weights and
// placing rows and cells; the fixed-layout TBODY where every row is as tall as the first shown
// one; and the collapsed table box.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/table_cells.h"
#include "html/layout/table_classes.h"

namespace html {

namespace {

using layout_px::not_set;
using layout_px::zero_if_unset;
using point = gool::geom::point_t<int>;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }
int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

struct row_ref {
  int32_t &min, &max, &weight;
};

// The row group's insets inside its size, and its content box width and height.
struct body_box {
  int32_t x0, y0, ev, cw, ch;
  body_box(const html::layout_data& d) {
    x0 = int32_t(d.inner_border[0]) + d.inner_padding[0];
    y0 = int32_t(d.inner_border[1]) + d.inner_padding[1];
    ev = sat(int64_t(y0) + d.inner_border[3] + d.inner_padding[3]);
    cw = sat(int64_t(d.width) - x0 - d.inner_border[2] - d.inner_padding[2]);
    ch = sat(int64_t(d.height) - ev);
  }
};

bool collapses(html::view* v, html::element* e) { return enum_value(used(e, v).border_collapse) == 1; }

// The width of a cell's columns with the spacings between them.
int32_t columns_width(const table::column_set& columns, const table::cell_slot& slot, int32_t sx) {
  int64_t w = -int64_t(sx);
  for (int c = slot.first_column; c <= slot.last_column; ++c) w += int64_t(sx) + columns.get(c).width;
  return sat(w);
}

void fit_cell_width(html::view* v, html::element* cell, int32_t width, bool collapsed) {
  cell->horizontal_metrics(v, {width, 0});
  cell->vertical_metrics(v, {width, 0});
  cell->fit_width(v, width, collapsed);
}

void raise_row(table::row& row, const table_cells::height_needs& need) {
  row.min_height = std::max(row.min_height, need.min);
  row.height_weight = std::max(row.height_weight, need.weight);
  row.max_height = std::max(row.max_height, need.max);
}

// The rows' minimum (maximum) height sum with the spacings; a skipped row takes no gap.
int32_t rows_extent(html::view* v, const table::grid& g, int32_t ev, int32_t sy, bool maximum) {
  int64_t total = int64_t(ev) + int64_t(g.row_count() - 1) * sy;
  for (const table::row& row : g.rows)
    total += block_table_body_class::row_is_skipped(v, row) ? -int64_t(sy) : (maximum ? row.max_height : row.min_height);
  return sat(total);
}

// Sets each real cell's height to its rows' extent and moves it to its column and row.
void place_cells(html::view* v, html::element* self, table::grid& g, const body_box& box, int32_t sy,
                 bool collapsed) {
  const bool rtl = enum_value(used(self, v).direction) == 1;
  for (int r = 0; r < g.row_count(); ++r) {
    table::row& row = g.rows[size_t(r)];
    if (block_table_body_class::row_is_skipped(v, row)) continue;
    for (int32_t column : row.starts) {
      table::cell_slot& slot = row.cells[size_t(column)];
      html::element* cell = slot.element.ptr();
      if (!table::is_real(cell)) continue;
      int64_t h = -int64_t(sy);
      for (int rr = slot.first_row; rr <= slot.last_row && rr < g.row_count(); ++rr) {
        const table::row& spanned = g.rows[size_t(rr)];
        html::element* re = spanned.element.ptr();
        if (re && enum_value(used(re, v).visibility) == visibility_collapse) continue;
        h += int64_t(sy) + spanned.height;
      }
      int32_t height = sat(std::max<int64_t>(h, 0));
      row.visual_height = std::max(row.visual_height, height);
      cell->fit_height(v, height, collapsed);
      const table::column& col = g.columns->get(rtl ? slot.last_column : slot.first_column);
      point at{sat(int64_t(col.x) + box.x0), row.y};
      cell->move_by(v, at, collapsed);
    }
  }
}

// Rows at (x0, y) with their visual heights and the given width.
void place_rows(table::grid& g, int32_t x0, int32_t width) {
  for (table::row& row : g.rows) {
    if (html::element* e = row.element.ptr(); e && !e->ldata->is_shared_default()) {
      e->ldata->x = x0;
      e->ldata->y = row.y;
      e->ldata->width = width;
      e->ldata->height = row.visual_height;
    }
    row.laid_out = 1;
  }
}

// The shortcut and reset shared by both width passes: true when the stored measures stand.
bool width_pass_stands(block_table_body_class::layout_data& d, int width, int32_t& cw) {
  d.width = width;
  body_box box(d);
  cw = box.cw;
  if (d.min_content_width != not_set && d.min_content_height != not_set && d.client_width == cw) return true;
  d.client_width = cw;
  // No content height matches -1: the height pass that ends the width pass always places the
  // rows, even at a minimum height of 0.
  d.client_height = -1;
  d.height = 0;
  d.min_content_height = d.max_content_height = not_set;
  return false;
}

}  // namespace

int32_t block_table_body_class::row_gap(html::view* v, html::element* previous, html::element* next,
                                        int32_t spacing) {
  int32_t a = 0, b = 0, flex = 0;
  if (previous) previous->collapsed_margin_bottom(v, a, flex);
  if (next) next->collapsed_margin_top(v, b, flex);
  int32_t positive = std::max({a, b, 0});
  int32_t negative = std::max({-a, -b, 0});
  int32_t gap = sat(int64_t(positive) - negative);
  return previous && next ? std::max(gap, spacing) : gap;
}

int block_table_body_class::layout_width(html::element* self, html::view* v, int width) const {
  layout_data* d = data_of(self);
  if (!d) return 0;
  if (is_fixed_body(self)) return fixed_layout_width(self, v, width);
  int32_t cw = 0;
  if (width_pass_stands(*d, width, cw)) return d->min_content_height;
  if (d->min_content_width == not_set) {
    int lo = 0, hi = 0;
    self->intrinsic_widths(v, lo, hi);
    if (!(d = data_of(self))) return 0;
  }
  table::grid& g = d->grid;
  if (g.column_count() == 0 || g.row_count() == 0) {
    d->min_content_height = d->max_content_height = 0;
    return 0;
  }
  const bool collapsed = collapses(v, self);
  const int32_t sx = block_table_class::spacing_x(v, self), sy = block_table_class::spacing_y(v, self);
  for (table::row& row : g.rows) row.min_height = row.max_height = row.height_weight = 0;

  int spanning = 0;
  for (table::row& row : g.rows) {
    if (row_is_skipped(v, row)) continue;
    for (int32_t column : row.starts) {
      table::cell_slot& slot = row.cells[size_t(column)];
      html::element* cell = slot.element.ptr();
      if (!table::is_real(cell)) continue;
      if (enum_value(used(cell, v).position) != position_static) block_class::register_positioned_child(v, self, cell);
      fit_cell_width(v, cell, columns_width(*g.columns, slot, sx), collapsed);
      if (slot.last_row > slot.first_row) {
        ++spanning;
        continue;
      }
      raise_row(row, table_cells::measure_height(v, cell, collapsed, false));
    }
  }
  for (int r = 0; r < g.row_count() && spanning > 0; ++r) {
    table::row& rec = g.rows[size_t(r)];
    for (int32_t column : rec.starts) {
      table::cell_slot& slot = rec.cells[size_t(column)];
      html::element* cell = slot.element.ptr();
      if (!table::is_real(cell) || slot.last_row <= slot.first_row) continue;
      if (!row_is_skipped(v, g.rows[size_t(r)])) --spanning;
      int k = slot.last_row - slot.first_row + 1;
      table_cells::height_needs need = table_cells::measure_height(v, cell, collapsed, true);
      table::span_need want{int64_t(need.min) - int64_t(k - 1) * sy, need.max, need.weight};
      int first = slot.first_row;
      table::spread_span(k, want, [&](int i) {
        table::row& row = g.rows[size_t(first + i)];
        return row_ref{row.min_height, row.max_height, row.height_weight};
      });
      if (spanning <= 0) break;
    }
  }
  body_box box(*d);
  d->min_content_height = rows_extent(v, g, box.ev, sy, false);
  d->max_content_height = std::max(d->min_content_height, rows_extent(v, g, box.ev, sy, true));
  int32_t minimum = d->min_content_height;
  self->layout_height(v, minimum);
  return minimum;
}

int block_table_body_class::layout_height(html::element* self, html::view* v, int height) const {
  layout_data* d = data_of(self);
  if (!d) return 0;
  if (is_fixed_body(self)) return fixed_layout_height(self, v, height);
  d->height = height;
  body_box box(*d);
  table::grid& g = d->grid;
  if (g.column_count() == 0 || g.row_count() == 0) return d->width;
  if (d->min_content_height != not_set && d->max_content_height != not_set && d->client_height == box.ch &&
      d->client_width == box.cw)
    return d->width;
  d->client_width = box.cw;
  d->client_height = box.ch;
  const int32_t sy = block_table_class::spacing_y(v, self);
  int64_t available = std::max(zero_if_unset(box.ch), zero_if_unset(d->min_content_height)) -
                      int64_t(g.row_count() - 1) * sy;
  flex_distributor items(g.row_count());
  for (const table::row& row : g.rows) {
    if (row_is_skipped(v, row)) {
      items.add(0, flex_distributor::no_maximum, 0);
      available += sy;
    } else {
      items.add(row.min_height, flex_distributor::no_maximum, row.height_weight);
    }
  }
  items.distribute(sat(std::max<int64_t>(available, 0)), true);
  int64_t y = box.y0;
  for (int r = 0; r < g.row_count(); ++r) {
    table::row& row = g.rows[size_t(r)];
    row.y = sat(y);
    if (row_is_skipped(v, row)) {
      row.height = row.visual_height = 0;
      continue;
    }
    row.height = row.visual_height = items.value(r);
    y += int64_t(row.height) + sy;
  }
  place_cells(v, self, g, box, sy, collapses(v, self));
  place_rows(g, box.x0, box.cw);
  return d->width;
}

// ---- Fixed layout: every shown row as tall as the first shown one.

int block_table_body_class::fixed_layout_width(html::element* self, html::view* v, int width) {
  layout_data* d = data_of(self);
  if (!d) return 0;
  int32_t cw = 0;
  if (width_pass_stands(*d, width, cw)) return d->min_content_height;
  if (d->min_content_width == not_set) {
    int lo = 0, hi = 0;
    self->intrinsic_widths(v, lo, hi);
    if (!(d = data_of(self))) return 0;
  }
  table::grid& g = d->grid;
  auto empty = [&] {
    d->min_content_height = d->max_content_height = 0;
    return 0;
  };
  if (g.column_count() == 0 || g.row_count() == 0) return empty();
  const int f = first_shown_row(v, *d);
  if (f >= g.row_count()) return empty();
  const bool collapsed = collapses(v, self);
  const int32_t sx = block_table_class::spacing_x(v, self), sy = block_table_class::spacing_y(v, self);
  table::row& first = g.rows[size_t(f)];
  first.min_height = first.max_height = first.height_weight = first.spare = 0;
  for (int32_t column : first.starts) {
    table::cell_slot& slot = first.cells[size_t(column)];
    html::element* cell = slot.element.ptr();
    if (!table::is_real(cell)) continue;
    fit_cell_width(v, cell, columns_width(*g.columns, slot, sx), collapsed);
    raise_row(first, table_cells::measure_height(v, cell, collapsed, false));
  }
  body_box box(*d);
  int32_t gap = row_gap(v, nullptr, first.element.ptr(), sy);
  int64_t lo = int64_t(first.min_height) + gap + box.ev, hi = int64_t(box.ev) + gap + first.max_height;
  html::element* previous = first.element.ptr();
  for (int r = f + 1; r < g.row_count(); ++r) {
    table::row& row = g.rows[size_t(r)];
    if (row_is_skipped(v, row)) continue;
    row.min_height = first.min_height;
    row.max_height = first.max_height;
    row.height_weight = first.height_weight;
    row.spare = first.spare;
    table::for_each_cell(row, [&](table::cell_slot& slot) {
      fit_cell_width(v, slot.element.ptr(), columns_width(*g.columns, slot, sx), collapsed);
    });
    gap = row_gap(v, previous, row.element.ptr(), sy);
    lo += int64_t(row.min_height) + gap;
    hi += int64_t(gap) + row.max_height;
    previous = row.element.ptr();
  }
  if (previous) {
    const html::style& ps = used(previous, v);
    if (is_set(ps.display) && ps.display != display_none && enum_value(ps.visibility) != visibility_none) {
      gap = row_gap(v, previous, nullptr, sy);
      lo += gap, hi += gap;
    }
  }
  d->min_content_height = sat(lo);
  d->max_content_height = std::max(d->min_content_height, sat(hi));
  int32_t minimum = d->min_content_height;
  self->layout_height(v, minimum);
  return minimum;
}

int block_table_body_class::fixed_layout_height(html::element* self, html::view* v, int height) {
  layout_data* d = data_of(self);
  if (!d) return 0;
  d->height = height;
  body_box box(*d);
  table::grid& g = d->grid;
  if (g.column_count() == 0 || g.row_count() == 0) return d->width;
  if (d->min_content_height != not_set && d->max_content_height != not_set && d->client_height == box.ch &&
      d->client_width == box.cw)
    return d->width;
  d->client_width = box.cw;
  d->client_height = box.ch;
  int64_t all = 0;
  for (const table::column& c : g.columns->items) all += c.width;
  const int32_t sy = block_table_class::spacing_y(v, self);
  int64_t y = box.y0;
  html::element* previous = nullptr;
  for (table::row& row : g.rows) {
    // A skipped row takes no gap and no height, as in the width pass's minimum.
    if (row_is_skipped(v, row)) {
      row.y = sat(y);
      row.height = row.visual_height = 0;
      continue;
    }
    row.y = sat(y + row_gap(v, previous, row.element.ptr(), sy));
    row.height = row.visual_height = row.min_height;
    y = int64_t(row.y) + row.height;
    previous = row.element.ptr();
  }
  place_cells(v, self, g, box, sy, collapses(v, self));
  place_rows(g, box.x0, sat(all));
  return d->width;
}

// ---- The collapsed table box

namespace {
void collapse_outer_paddings(html::element* self, html::view* v, int start, int end) {
  if (!collapses(v, self) || self->ldata->is_shared_default()) return;
  html::layout_data& d = *self->ldata;
  d.outer_padding[start] = -(d.outer_border[start] / 2);
  d.outer_padding[end] = -((d.outer_border[end] + 1) / 2);
}
}  // namespace

html::box_limits block_table_class::horizontal_metrics(html::element* self, html::view* v, point available) const {
  html::box_limits limits = block_vertical_class::horizontal_metrics(self, v, available);
  collapse_outer_paddings(self, v, 0, 2);
  return limits;
}

html::box_limits block_table_class::vertical_metrics(html::element* self, html::view* v, point available) const {
  html::box_limits limits = block_vertical_class::vertical_metrics(self, v, available);
  collapse_outer_paddings(self, v, 1, 3);
  return limits;
}

}  // namespace html
