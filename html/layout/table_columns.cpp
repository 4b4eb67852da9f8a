// Table column widths: each row group raises the shared column records from its cells (single
// columns first, then spanning cells through the three spreads), the table combines its layout
// children's intrinsic widths, and the table's width pass distributes its width over the columns
// (automatic or fixed weighting) and places them, right to left under rtl.
#include <algorithm>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/flex_distributor.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/table_classes.h"
#include "html/layout/table_cells.h"
#include "html/view/view.h"

namespace html {

namespace {

using layout_px::not_set;
using layout_px::zero_if_unset;

const html::style& used(html::element* e, html::view* v) { return *e->style(v, nullptr, 1); }
int32_t sat(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

struct column_ref {
  int32_t &min, &max, &weight;
};

// Clears the measuring flag on every way out.
struct measuring_scope {
  html::element* e;
  explicit measuring_scope(html::element* e) : e(e) { e->flags |= flag_table_measuring; }
  ~measuring_scope() { e->flags &= ~flag_table_measuring; }
};

}  // namespace

bool block_table_body_class::is_fixed_body(html::element* self) {
  html::element* t = table_of(self);
  auto* cls = t ? dynamic_cast<const block_table_class*>(t->ops()) : nullptr;
  return cls && cls->is_fixed_layout() && self->tag_id() == tag::t_tbody;
}

int block_table_body_class::first_shown_row(html::view* v, const layout_data& d) {
  int rows = d.grid.row_count();
  for (int r = 0; r < rows; ++r)
    if (!row_is_skipped(v, d.grid.rows[size_t(r)])) return r;
  return rows;
}

void block_table_body_class::intrinsic_widths(html::element* self, html::view* v, int& min_width,
                                              int& max_width) const {
  layout_data* d = data_of(self);
  if (!d) return;
  self->horizontal_metrics(v, {d->width, 0});
  int64_t insets = int64_t(d->inner_border[0]) + d->inner_border[2] + d->inner_padding[0] + d->inner_padding[2];
  table::grid& g = d->grid;
  int n = g.column_count(), rows = g.row_count();
  if (rows == 0 || n == 0) {
    min_width = max_width = d->min_content_width = d->max_content_width = sat(insets);
    return;
  }
  measuring_scope measuring(self);
  const bool collapsed = enum_value(used(self, v).border_collapse) == 1;
  const int32_t s = block_table_class::spacing_x(v, self);
  insets += int64_t(s) * (n - 1);
  const int f = first_shown_row(v, *d);
  if (is_fixed_body(self)) rows = std::min(rows, f + 1);

  std::vector<table::column>& columns = g.columns->items;
  int spanning = 0;
  for (int r = f; r < rows; ++r) {
    table::row& rec = g.rows[size_t(r)];
    for (int32_t column : rec.starts) {
      table::cell_slot& slot = rec.cells[size_t(column)];
      html::element* cell = slot.element.ptr();
      if (!table::is_real(cell) || table_cells::hidden(v, cell)) continue;
      if (slot.last_column > slot.first_column) {
        ++spanning;
        continue;
      }
      table_cells::width_needs need = table_cells::measure_width(v, cell, collapsed);
      table::column& c = columns[size_t(slot.first_column)];
      c.min = std::max(c.min, need.min);
      c.max = std::max(c.max, need.max);
      c.weight = std::max(c.weight, need.weight);
    }
  }
  for (int r = 0; r < rows && spanning > 0; ++r) {
    table::row& rec = g.rows[size_t(r)];
    for (int32_t column : rec.starts) {
      table::cell_slot& slot = rec.cells[size_t(column)];
      html::element* cell = slot.element.ptr();
      if (!table::is_real(cell) || slot.last_column <= slot.first_column) continue;
      if (table_cells::hidden(v, cell)) continue;
      if (r >= f) --spanning;  // counted above only from the first shown row
      int k = slot.last_column - slot.first_column + 1;
      table_cells::width_needs need = table_cells::measure_width(v, cell, collapsed);
      int64_t gaps = int64_t(k - 1) * s;
      table::span_need want{int64_t(need.min) - gaps, int64_t(need.max) - gaps, need.weight};
      int first = slot.first_column;
      table::spread_span(k, want, [&](int i) {
        table::column& c = columns[size_t(first + i)];
        return column_ref{c.min, c.max, c.weight};
      });
      if (spanning <= 0) break;
    }
  }
  int64_t sum_min = 0, sum_max = 0;
  for (const table::column& c : columns) sum_min += c.min, sum_max += c.max;
  d = data_of(self);
  if (!d) return;
  d->min_content_width = sat(insets + sum_min);
  d->max_content_width = std::max(d->min_content_width, sat(insets + sum_max));
  min_width = d->min_content_width;
  max_width = d->max_content_width;
}

void block_table_class::intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const {
  layout_data* d = data_of(self);
  if (!d) return;
  if (d->min_content_width != not_set && d->max_content_width != not_set) {
    min_width = d->min_content_width;
    max_width = d->max_content_width;
    return;
  }
  block_vertical_class::intrinsic_widths(self, v, min_width, max_width);
  if (!(d = data_of(self))) return;
  int32_t lo = zero_if_unset(d->min_content_width), hi = zero_if_unset(d->max_content_width);
  d->max_left_inset = 0;
  d->max_right_inset = -1;
  tool::array<tool::handle<html::element>> children = d->list;
  for (tool::handle<html::element>& c : children) {
    if (!c || c->ldata->is_shared_default()) continue;
    html::element::sides insets = c->insets_with_scrollbars(v);
    html::layout_data* cd = c->ldata.ptr();
    d->max_left_inset = std::max(d->max_left_inset, sat(int64_t(insets.at[0]) + cd->margin[0]));
    d->max_right_inset = std::max(d->max_right_inset, sat(int64_t(insets.at[2]) + cd->margin[2]));
    lo = std::max(lo, zero_if_unset(cd->min_content_width));
    hi = std::max(hi, zero_if_unset(cd->max_content_width));
  }
  d->min_content_width = lo;
  d->max_content_width = std::max(lo, hi);
  min_width = d->min_content_width;
  max_width = d->max_content_width;
}

void block_table_class::prepare_columns(html::element* self, html::view* v, int width) const {
  layout_data* d = data_of(self);
  if (!d) return;
  if (d->min_content_width == not_set) {
    int lo = 0, hi = 0;
    self->intrinsic_widths(v, lo, hi);
    if (!(d = data_of(self))) return;
  }
  std::vector<table::column>& columns = d->columns->items;
  const int n = int(columns.size());
  if (n == 0) return;
  const html::style& s = used(self, v);
  const bool use_max = s.width.is_auto() && width >= zero_if_unset(d->max_content_width);
  const int32_t spacing = spacing_x(v, self);
  auto total_max = [&] {
    int64_t t = 0;
    for (const table::column& c : columns) t += c.max;
    return t;
  };
  int64_t total = total_max();
  if (total == 0) {
    d->invalidate_sizes();
    int lo = 0, hi = 0;
    self->intrinsic_widths(v, lo, hi);
    if (!(d = data_of(self)) || int(d->columns->items.size()) != n) return;
    total = total_max();
    if (total == 0) total = 1;
  }
  flex_distributor items(n);
  for (table::column& c : columns) {
    c.width = c.x = 0;
    if (is_fixed_layout()) {
      items.add(c.min, flex_distributor::no_maximum, c.weight);
    } else {
      int64_t weight = c.weight != 0 ? int64_t(c.weight) * 100 : int64_t(c.max) * 100 / total;
      items.add(use_max ? c.max : c.min, flex_distributor::no_maximum, sat(weight));
    }
  }
  int64_t content = zero_if_unset(d->client_width);
  int64_t available = std::max<int64_t>(content, zero_if_unset(d->min_content_width)) - int64_t(n - 1) * spacing -
                      d->max_right_inset - d->max_left_inset;
  items.distribute(sat(std::max<int64_t>(available, 0)), false);
  if (enum_value(s.direction) == 1) {
    int64_t right = content;
    for (int i = 0; i < n; ++i) {
      columns[size_t(i)].width = items.value(i);
      columns[size_t(i)].x = sat(right - items.value(i));
      right -= int64_t(items.value(i)) + spacing;
    }
  } else {
    int64_t x = 0;
    for (int i = 0; i < n; ++i) {
      columns[size_t(i)].width = items.value(i);
      columns[size_t(i)].x = sat(x);
      x += int64_t(items.value(i)) + spacing;
    }
  }
}

}  // namespace html
