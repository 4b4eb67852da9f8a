// The table operations' view of a row group: the grid its last layout computed, copied once so
// that the edits made along the way (which drop the body's layout) do not move it under them.
// Each slot knows the cell covering it with that cell's rows and columns (clipped to the grid);
// an operation that creates cells records them here so later insertion indexes see them.
// Also the span attribute arithmetic of the editing commands.
#pragma once

#include <cstdint>
#include <vector>

#include "tool/handle.h"

namespace html {
class element;
class view;
}  // namespace html

namespace html::behavior {

class action;
class editing_ctx;

// An inclusive range of grid rows or columns.
struct grid_span {
  int32_t first = 0, last = -1;
  int32_t count() const { return last < first ? 0 : last - first + 1; }
  bool contains(int32_t i) const { return first <= i && i <= last; }
};

struct grid_cell {
  html::element* cell = nullptr;
  grid_span rows, columns;
  bool is_origin(int r, int c) const { return cell && rows.first == r && columns.first == c; }
};

class table_grid {
 public:
  // Reads the grid of the body's layout; a body without one reads as 0 × 0.
  explicit table_grid(html::element* body);
  void reload();

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  html::element* body() const { return body_; }
  // The table element owning the body, or null.
  html::element* table() const;
  // The row element of a grid row; null for a row made only by spans or out of the grid.
  html::element* row_element(int r) const;
  // The cell whose own slot this is, or null.
  html::element* origin(int r, int c) const;
  // The cell covering the slot with its ranges; raises "false" when none does (a hole).
  const grid_cell& covering(int r, int c) const;
  // The child index of the row element at which a cell for grid column `c` goes: after the
  // last cell starting left of it; raises "row" without a row element.
  int insert_index(int r, int c) const;
  // The cell now owns the slot alone (a cell created by the operation, or one cut to one slot).
  void set_unit(int r, int c, html::element* cell);

 private:
  html::element* body_;
  int rows_ = 0, columns_ = 0;
  std::vector<grid_cell> slots_;
  std::vector<tool::handle<html::element>> row_elements_;
  std::vector<tool::handle<html::element>> cells_;  // held while the operation runs
};

// A span attribute ("rowspan", "colspan") read as the editing commands count it: 1 to 20000.
int32_t read_span(const html::element* cell, const char* name);
// Shrinks the span by n: raises "n > 0" when it would fall below 1; 1 removes the attribute.
void shrink_span(html::view* v, editing_ctx& ctx, action& act, html::element* cell, const char* name, int32_t n);
// Grows the span by one (at most 20001).
void grow_span(html::view* v, editing_ctx& ctx, action& act, html::element* cell, const char* name);
// Splits a spanning cell into unit cells, one per slot of its range: TD, or the cell's own tag in
// grid row 0 and grid column 0, so header cells stay headers there. The grid records the new cells.
void split_table_cell(html::view* v, editing_ctx& ctx, action& act, table_grid& grid, const grid_cell& cell);
// A new empty cell with the tag of `like` (the reserved negative tags give tag 0).
tool::handle<html::element> new_cell_like(const html::element* like);

}  // namespace html::behavior
