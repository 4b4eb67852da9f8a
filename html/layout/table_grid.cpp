// The row group's grid of cell slots: placing cells with their spans, marking covered slots as
// rows arrive, normalising, the band search and the span attributes.
#include "html/layout/table_grid.h"

#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"

namespace html::table {

namespace {

// A span attribute: leading digits read with saturation; missing, empty, 0 or negative give 1.
int32_t span_attribute(const html::attribute_list& attributes, int32_t id, int32_t limit) {
  tool::wstring text = attributes.get(id);
  tool::wchars t = text.view();
  size_t i = 0;
  while (i < t.length && (t[i] == u' ' || t[i] == u'\t' || t[i] == u'\n' || t[i] == u'\r')) ++i;
  if (i < t.length && t[i] == u'+') ++i;
  int64_t value = 0;
  bool digits = false;
  for (; i < t.length && t[i] >= u'0' && t[i] <= u'9'; ++i) {
    digits = true;
    value = std::min<int64_t>(value * 10 + (t[i] - u'0'), int64_t(limit) + 1);
  }
  if (!digits || value < 1) return 1;
  return int32_t(std::min<int64_t>(value, limit));
}

}  // namespace

int32_t colspan(const html::attribute_list& attributes) {
  return span_attribute(attributes, attribute_names::a_colspan, max_colspan);
}
int32_t rowspan(const html::attribute_list& attributes) {
  return span_attribute(attributes, attribute_names::a_rowspan, max_rowspan);
}

int32_t percent_weight(const html::length_value& l) {
  if (l.unit() == html::length_value::percent) {
    int64_t whole = int64_t(l.number()) / 1000;  // the fraction dropped before multiplying
    return whole <= 0 ? 0 : int32_t(std::min<int64_t>(whole * 10, INT32_MAX));
  }
  if (l.unit() == html::length_value::flex) return l.number() < 0 ? 0 : l.number();
  return 0;
}

html::element* spanned_cell() {
  // Made once and never released: slots hold references to it.
  static html::element* marker = [] {
    auto* e = new html::element(0);
    e->add_ref();
    return e;
  }();
  return marker;
}

const cell_slot& empty_slot() {
  static const cell_slot none;
  return none;
}

const row& empty_row() {
  static const row none;
  return none;
}

const column& column_set::get(int i) const {
  static const column none;
  return i >= 0 && i < count() ? items[size_t(i)] : none;
}

void column_set::zero_measures() {
  for (column& c : items) {
    c.min = c.max = c.weight = 0;
    c.length.clear();
  }
}

grid::grid() : columns(new column_set()) {}

grid::~grid() { give_back_slots(); }

void grid::share_pool(html::table_slot_pool* pool) {
  if (slots_ == 0) pool_ = pool;
}

void grid::give_back_slots() {
  if (pool_) pool_->used -= charged_;
  pool_ = nullptr;
}

bool grid::room_for(int64_t more) const {
  return charged_ + more <= slot_budget() && (!pool_ || pool_->used + more <= document_slot_limit);
}

void grid::charge(int64_t units) {
  charged_ += units;
  if (pool_) pool_->used += units;
}

const row& grid::row_at(int r) const { return r >= 0 && r < row_count() ? rows[size_t(r)] : empty_row(); }

const cell_slot& grid::slot(int r, int c) const {
  const row& rec = row_at(r);
  return c >= 0 && size_t(c) < rec.cells.size() ? rec.cells[size_t(c)] : empty_slot();
}

html::element* grid::cell_at(int r, int c) const {
  if (r < 0 || r >= row_count() || c < 0 || c >= column_count()) return nullptr;
  html::element* e = slot(r, c).element.ptr();
  return is_real(e) ? e : nullptr;
}

void grid::grow_columns(int count) {
  if (!columns) columns = new column_set();
  if (columns->count() < count) columns->items.resize(size_t(count));
}

bool grid::reserve_slots(row& target, int last_column) {
  if (target.cells.size() > size_t(last_column)) return true;
  int64_t more = int64_t(last_column) + 1 - int64_t(target.cells.size());
  if (!room_for(more)) return false;
  target.cells.resize(size_t(last_column) + 1);
  slots_ += more;
  charge(more);
  return true;
}

bool grid::mark(row& target, int first_column, int last_column) {
  if (!reserve_slots(target, last_column)) return false;
  for (int c = first_column; c <= last_column; ++c) {
    cell_slot& s = target.cells[size_t(c)];
    // A real cell here has its own slot here: it drops out of the grid.
    s.element = spanned_cell();
  }
  return true;
}

int grid::add_row(html::element* row_element) {
  int r = 0;
  for (int i = row_count(); i-- > 0;)
    if (rows[size_t(i)].element) {
      r = i + 1;
      break;
    }
  if (r >= row_count()) rows.resize(size_t(r) + 1);
  row& rec = rows[size_t(r)];
  rec.element = row_element;
  ++markup_items_;
  free_row_ = -1;
  // The cells above that span into this row cover their columns here; finished spans go, and so
  // do spans the slot budget stops.
  size_t kept = 0;
  for (size_t i = 0; i < spans_.size(); ++i) {
    pending_span s = spans_[i];
    cell_slot& own = rows[size_t(s.first_row)].cells[size_t(s.first_column)];
    if (own.element.ptr() != s.cell) continue;  // the cell dropped out of the grid
    if (s.first_row < r && r <= s.last_row) {
      if (!mark(rows[size_t(r)], s.first_column, s.last_column)) continue;
      own.last_row = std::max(own.last_row, r);
    }
    if (s.last_row > r) spans_[kept++] = s;
  }
  spans_.resize(kept);
  return r;
}

int grid::first_free_column(int r) const {
  const row& rec = row_at(r);
  size_t c = r == free_row_ ? std::min(size_t(free_from_), rec.cells.size()) : 0;
  while (c < rec.cells.size() && rec.cells[c].element) ++c;
  free_row_ = r;
  free_from_ = int32_t(c);
  return int(c);
}

void grid::place_cell(int r, int c, int rowspan, int colspan, html::element* cell) {
  if (r < 0 || r >= row_count() || c < 0 || !cell) return;
  rowspan = std::clamp(rowspan, 1, max_rowspan);
  colspan = std::clamp(colspan, 1, max_colspan);
  ++markup_items_;
  int end = int(std::min<int64_t>(int64_t(c) + colspan, INT32_MAX));
  row& rec = rows[size_t(r)];
  const int64_t new_columns = std::max(0, end - column_count());
  const int64_t new_slots = std::max<int64_t>(0, int64_t(end) - int64_t(rec.cells.size()));
  if (!room_for(new_slots + new_columns * column_cost) || !reserve_slots(rec, end - 1)) return;
  cell->layout_index = c;
  charge(new_columns * column_cost);
  grow_columns(end);
  int last_row = int(std::min<int64_t>(int64_t(r) + rowspan - 1, INT32_MAX));
  // Rows already below (only when placing out of order) are marked now; later ones on arrival.
  int reach = r;
  if (rowspan > 1 || colspan > 1) {
    mark(rec, c, end - 1);
    for (int k = r + 1; k <= std::min(last_row, row_count() - 1) && mark(rows[size_t(k)], c, end - 1); ++k) reach = k;
  }
  if (reach < std::min(last_row, row_count() - 1)) last_row = reach;  // the budget stopped the span
  rec.cells[size_t(c)] = cell_slot{cell, c, end - 1, r, reach};
  auto at = std::lower_bound(rec.starts.begin(), rec.starts.end(), c);
  if (at == rec.starts.end() || *at != c) rec.starts.insert(at, c);
  if (last_row > reach) spans_.push_back(pending_span{r, last_row, c, end - 1, cell});
}

void grid::normalise() {
  int drop = 0;
  for (const row& rec : rows)
    if (!rec.element) ++drop;
  if (drop) {
    rows.resize(rows.size() - size_t(std::min<size_t>(size_t(drop), rows.size())));
    int last = row_count() - 1;
    for (row& rec : rows)
      for_each_cell(rec, [last](cell_slot& s) {
        s.first_row = std::max(s.first_row, 0);
        s.last_row = std::min(s.last_row, last);
      });
  }
}

void grid::clear() {
  free_row_ = -1;
  rows.clear();
  spans_.clear();
  give_back_slots();
  slots_ = charged_ = markup_items_ = 0;
}

int find_row_by_y(const std::vector<row>& rows, int32_t y) {
  if (rows.empty()) return -1;
  size_t lo = 0, hi = rows.size() - 1;
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    // The point lies past a band that ends at or above it.
    if (int64_t(rows[mid].y) + rows[mid].visual_height <= y)
      lo = mid + 1;
    else
      hi = mid;
  }
  const row& at = rows[lo];
  return y >= at.y && int64_t(y) < int64_t(at.y) + at.visual_height ? int(lo) : -1;
}

}  // namespace html::table
