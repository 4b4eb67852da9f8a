// The grid of a table row group: the column records its table shares with every row group, the
// row records, and the cell slots with their spans. Also the span arithmetic that row groups use
// to spread a spanning cell's needs over its columns (rows), and the binary search over row bands.
//
// Invariants: a cell's own slot is at its first row and first column; every other slot of its
// range holds the marker spanned_cell(). Row records exist only for real rows: a cell spanning
// down marks the slots of a row when that row's record is made, so no markup makes records (or
// slots) ahead of the rows it has. A row's slots past its last written one read as empty.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "html/css/length_value.h"
#include "html/dom/dom_types.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace html {

class attribute_list;
struct table_slot_pool;

namespace table {

// Span attributes are clamped to these (0, negative or missing give 1).
inline constexpr int32_t max_colspan = 1000;
inline constexpr int32_t max_rowspan = 65534;
int32_t colspan(const html::attribute_list& attributes);
int32_t rowspan(const html::attribute_list& attributes);

// One grid column.
struct column {
  int32_t min = 0;     // minimum content width
  int32_t max = 0;     // maximum (preferred) width
  int32_t weight = 0;  // tenths of a percent, or 1000 per "*"
  int32_t spare = 0;
  html::length_value length;  // kept empty
  int32_t width = 0;          // used width
  int32_t x = 0;              // used left edge in the row group's content box
  tool::handle<tool::resource> extra;
};

// The columns of one table, shared by its row groups.
class column_set : public tool::resource {
 public:
  tool::chars type_name() const override { return tool::chars("table::column_set"); }
  std::vector<column> items;
  int count() const { return int(items.size()); }
  // The column, or a shared all-empty record outside the range.
  const column& get(int i) const;
  // min, max and weight of every column back to 0, their lengths cleared.
  void zero_measures();
};

struct cell_slot {
  tool::handle<html::element> element;  // null: empty; spanned_cell(): covered
  int32_t first_column = 0, last_column = -1;
  int32_t first_row = 0, last_row = -1;
};

struct row {
  int32_t min_height = 0, max_height = 0, height_weight = 0;
  int32_t spare = 0;
  html::length_value length;  // kept empty
  int32_t height = 0;
  int32_t y = 0;
  tool::handle<html::element> element;  // null for a row made only by a span
  int32_t visual_height = 0;            // height, or the tallest cell starting here when larger
  uint8_t laid_out = 0;
  std::vector<cell_slot> cells;
  // The columns of the cells whose own slot is in this row, ascending (an entry whose slot was
  // covered since is skipped): walks over a row's cells cost its cells, not the columns its
  // spans cover.
  std::vector<int32_t> starts;
};

// The marker of covered slots: one element for the process, never a real cell.
html::element* spanned_cell();
// A slot element that is a cell (not null, not the marker).
inline bool is_real(const html::element* e) { return e && e != spanned_cell(); }
// Calls f(slot) for the own slot of every real cell that starts in the row, left to right.
template <typename Row, typename F>
void for_each_cell(Row& rec, F&& f) {
  for (int32_t c : rec.starts)
    if (auto& slot = rec.cells[size_t(c)]; is_real(slot.element.ptr())) f(slot);
}

// The shared empty records.
const cell_slot& empty_slot();
const row& empty_row();

class grid {
 public:
  grid();
  ~grid();
  grid(const grid&) = delete;
  grid& operator=(const grid&) = delete;
  tool::handle<column_set> columns;
  std::vector<row> rows;

  int row_count() const { return int(rows.size()); }
  int column_count() const { return columns ? columns->count() : 0; }
  const row& row_at(int r) const;
  const cell_slot& slot(int r, int c) const;
  // The cell whose own slot this is; null for empty, covered or out-of-range slots.
  html::element* cell_at(int r, int c) const;

  // The record for the next real row (the index after the last row with an element, reusing a
  // record found there), with the slots of the cells spanning into it marked. Answers its index.
  int add_row(html::element* row_element);
  // The first empty slot of the row; the slot count when none is.
  int first_free_column(int r) const;
  // The cell owns (r, c); the rest of its range in row r is marked now, the rows below as their
  // records are made. Columns grow to c + colspan. A real cell whose own slot gets covered drops
  // out of the grid.
  void place_cell(int r, int c, int rowspan, int colspan, html::element* cell);
  // Span-only rows dropped from the end; cell ranges clipped to the rows that remain.
  void normalise();
  // Drops every row and pending span (the columns stay with the table).
  void clear();
  // The slots made so far, and how many the markup read so far may make: a base plus a share per
  // row and per cell, so that memory grows with the markup. A span that would pass it stops
  // covering further rows; a cell whose own slot would pass it is left out of the grid. The
  // columns a grid adds count against the budgets too, column_cost slots each (a column record
  // takes that much memory).
  int64_t slot_count() const { return slots_; }
  int64_t slot_budget() const { return slot_budget_base + slot_budget_share * markup_items_; }
  static constexpr int64_t slot_budget_base = int64_t(1) << 20;
  static constexpr int64_t slot_budget_share = 1024;
  // The grids of one document also draw their slots from the document's pool, so that many
  // tables cannot multiply the base: past the limit every grid of it stops as at its own budget.
  // A grid takes the pool only while it holds no slots; clear() gives its slots back and lets go.
  static constexpr int64_t document_slot_limit = int64_t(1) << 21;
  static constexpr int64_t column_cost = int64_t((sizeof(column) + sizeof(cell_slot) - 1) / sizeof(cell_slot));
  void share_pool(html::table_slot_pool* pool);
  const html::table_slot_pool* pool() const { return pool_.ptr(); }

 private:
  struct pending_span {
    int32_t first_row, last_row, first_column, last_column;
    html::element* cell;  // kept alive by its own slot
  };
  std::vector<pending_span> spans_;
  // Slots never empty again while rows are collected: the first free slot of the row last asked
  // about is searched from its previous answer.
  mutable int32_t free_row_ = -1, free_from_ = 0;
  int64_t slots_ = 0;
  int64_t charged_ = 0;       // slots_ and the cost of the columns this grid added
  int64_t markup_items_ = 0;  // rows and cells added
  tool::handle<html::table_slot_pool> pool_;
  bool room_for(int64_t more) const;
  void charge(int64_t units);
  void give_back_slots();
  // Grows the row to hold the slot index; false (and nothing made) past the budget.
  bool reserve_slots(row& target, int last_column);
  bool mark(row& target, int first_column, int last_column);
  void grow_columns(int count);
};

// Row band search: the row whose [y, y + visual_height) holds y, found by bisection; -1 when none.
int find_row_by_y(const std::vector<row>& rows, int32_t y);

// What one spanning cell needs of the tracks it spans.
struct span_need {
  int64_t min = 0, max = 0, weight = 0;
};

// The three spreads, in order, over k tracks: the minimum deficit in proportion to min + max,
// the maximum excess in proportion to max, the weight rest in proportion to max (over the
// maximum sum taken before the second spread). Products are 64-bit; results saturate.
// Track(i) answers a struct with int32_t& min, max, weight.
template <typename Track>
void spread_span(int k, const span_need& need, Track track) {
  auto sat = [](int64_t v) { return int32_t(v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : v); };
  int64_t sum_min = 0, sum_max = 0, sum_w = 0;
  for (int i = 0; i < k; ++i) {
    auto t = track(i);
    sum_min += t.min, sum_max += t.max, sum_w += t.weight;
  }
  const int64_t kk = k;
  if (sum_min < need.min) {
    int64_t deficit = need.min - sum_min, denom = std::max(sum_max + sum_min, kk);
    for (int i = 0; i < k && deficit > 0 && denom > 0; ++i) {
      auto t = track(i);
      int64_t n = std::max<int64_t>(1, int64_t(t.min) + t.max);
      int64_t add = n * deficit / denom;
      t.min = sat(int64_t(t.min) + add);
      deficit -= add, denom -= n;
    }
  }
  const int64_t max_before = sum_max;
  if (sum_max < need.max) {
    int64_t excess = need.max - sum_max, denom = std::max(sum_max, kk);
    for (int i = 0; i < k && excess > 0 && denom >= 1; ++i) {
      auto t = track(i);
      int64_t n = std::max<int64_t>(1, t.max);
      int64_t add = n * excess / denom;
      t.max = sat(int64_t(t.max) + add);
      excess -= add, denom -= n;
    }
  }
  if (sum_w < need.weight) {
    int64_t rest = need.weight - sum_w, denom = std::max(max_before, kk);
    for (int i = 0; i < k && rest > 0 && denom > 0; ++i) {
      auto t = track(i);
      int64_t n = std::max<int64_t>(1, t.max);
      int64_t add = rest * n / denom;
      t.weight = sat(int64_t(t.weight) + add);
      rest -= add, denom -= n;
    }
  }
}

// The weight of a length in tenths of a percent: whole percent × 10 (fraction dropped first);
// a "*" length its thousandths; anything else, and negatives, 0.
int32_t percent_weight(const html::length_value& l);

}  // namespace table
}  // namespace html
