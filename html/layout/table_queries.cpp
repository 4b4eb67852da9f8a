// The tabular queries of a table row group, which keyboard and selection navigation ask of
// grid-like elements: the cells of a row or of a column, the extents of rows and columns, and
// the row or column under a coordinate.
#include <algorithm>

#include "html/layout/table_classes.h"

namespace html {

namespace {

int32_t last_of(int32_t first, int32_t size) {
  return int32_t(std::clamp<int64_t>(int64_t(first) + size - 1, INT32_MIN, INT32_MAX));
}

}  // namespace

void block_table_body_class::row_cells(html::element* self, int row, html::element_list& out) {
  layout_data* d = data_of(self);
  if (!d || row < 0 || row >= d->grid.row_count()) return;
  for (int c = 0; c < d->grid.column_count(); ++c) {
    html::element* e = d->grid.slot(row, c).element.ptr();
    if (e != table::spanned_cell()) out.push(tool::handle<html::element>(e));
  }
}

void block_table_body_class::column_cells(html::element* self, int column, html::element_list& out) {
  layout_data* d = data_of(self);
  if (!d || column < 0 || column >= d->grid.column_count()) return;
  for (int r = 0; r < d->grid.row_count(); ++r) {
    html::element* e = d->grid.slot(r, column).element.ptr();
    if (e != table::spanned_cell()) out.push(tool::handle<html::element>(e));
  }
}

bool block_table_body_class::column_extent(html::element* self, int column, int32_t& first, int32_t& last) {
  layout_data* d = data_of(self);
  if (!d || column < 0 || column >= d->grid.column_count()) return false;
  const table::column& c = d->grid.columns->get(column);
  first = c.x;
  last = last_of(c.x, c.width);
  return true;
}

bool block_table_body_class::row_extent(html::element* self, int row, int32_t& first, int32_t& last) {
  layout_data* d = data_of(self);
  if (!d || row < 0 || row >= d->grid.row_count()) return false;
  const table::row& r = d->grid.row_at(row);
  first = r.y;
  last = last_of(r.y, r.height);
  return true;
}

bool block_table_body_class::row_at_y(html::view* v, html::element* self, int32_t y, int& row) {
  layout_data* d = data_of(self);
  if (!d || d->grid.row_count() == 0) return false;
  if (y < 0) {
    row = 0;
    return true;
  }
  html::element* at = cell_at_point(v, self, {d->width / 2, y}, true);
  for (; at && at->owner_or_parent() != self; at = at->owner_or_parent()) {}
  row = at ? at->layout_index : d->grid.row_count() - 1;
  return true;
}

bool block_table_body_class::column_at_x(html::element* self, int32_t x, int& column) {
  layout_data* d = data_of(self);
  if (!d) return false;
  for (int c = 0; c < d->grid.column_count(); ++c) {
    const table::column& col = d->grid.columns->get(c);
    if (int64_t(x) < int64_t(col.x) + col.width) {
      column = c;
      return true;
    }
  }
  return false;
}

}  // namespace html
