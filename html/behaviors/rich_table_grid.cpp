// The copied grid of a row group and the span arithmetic of the table commands.
#include "html/behaviors/rich_table_grid.h"

#include <algorithm>
#include <initializer_list>

#include "html/behaviors/structural_actions.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/table_classes.h"
#include "tool/error.h"

namespace html::behavior {

namespace {

constexpr int32_t max_edit_span = 20000;

// Takes the attributes off as one record of the whole list, so undo gives them back in their
// places; nothing is recorded when the cell has none of them.
void remove_attributes(html::view* v, editing_ctx& ctx, action& act, html::element* cell,
                       std::initializer_list<const char*> names) {
  html::attribute_list now = cell->attributes;
  bool changed = false;
  for (const char* name : names) {
    const int32_t id = html::attribute_name_id(tool::chars(name));
    if (now.has(id)) {
      now.remove(id);
      changed = true;
    }
  }
  if (changed) attributes_changed::exec(v, ctx, act, cell, now);
}

}  // namespace

table_grid::table_grid(html::element* body) : body_(body) { reload(); }

void table_grid::reload() {
  rows_ = columns_ = 0;
  slots_.clear();
  row_elements_.clear();
  cells_.clear();
  auto* d = html::block_table_body_class::data_of(body_);
  if (!d) return;
  rows_ = d->grid.row_count();
  columns_ = d->grid.column_count();
  slots_.assign(size_t(rows_) * size_t(columns_), grid_cell());
  for (int r = 0; r < rows_; ++r) row_elements_.push_back(d->grid.row_at(r).element);
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < columns_; ++c) {
      html::element* cell = d->grid.cell_at(r, c);
      int r0, r1, c0, c1;
      if (!cell || !html::block_table_class::cell_position(body_, cell, r0, r1, c0, c1)) continue;
      cells_.push_back(cell);
      grid_cell g{cell, {r0, std::min(r1, rows_ - 1)}, {c0, std::min(c1, columns_ - 1)}};
      for (int i = g.rows.first; i <= g.rows.last; ++i)
        for (int j = g.columns.first; j <= g.columns.last; ++j) slots_[size_t(i) * size_t(columns_) + size_t(j)] = g;
    }
}

html::element* table_grid::table() const { return html::block_table_body_class::table_of(body_); }

html::element* table_grid::row_element(int r) const {
  return r >= 0 && r < rows_ ? row_elements_[size_t(r)].ptr() : nullptr;
}

html::element* table_grid::origin(int r, int c) const {
  if (r < 0 || r >= rows_ || c < 0 || c >= columns_) return nullptr;
  const grid_cell& g = slots_[size_t(r) * size_t(columns_) + size_t(c)];
  return g.is_origin(r, c) ? g.cell : nullptr;
}

const grid_cell& table_grid::covering(int r, int c) const {
  if (r < 0 || r >= rows_ || c < 0 || c >= columns_ || !slots_[size_t(r) * size_t(columns_) + size_t(c)].cell)
    throw tool::error("false");
  return slots_[size_t(r) * size_t(columns_) + size_t(c)];
}

int table_grid::insert_index(int r, int c) const {
  check(row_element(r) != nullptr, "row");
  int index = 0;
  for (int i = 0; i < columns_ && i != c; ++i)
    if (html::element* cell = origin(r, i)) index = cell->node_index() + 1;
  return index;
}

void table_grid::set_unit(int r, int c, html::element* cell) {
  if (r < 0 || r >= rows_ || c < 0 || c >= columns_) return;
  cells_.push_back(cell);
  slots_[size_t(r) * size_t(columns_) + size_t(c)] = grid_cell{cell, {r, r}, {c, c}};
}

// ---- Spans

int32_t read_span(const html::element* cell, const char* name) {
  tool::wstring text;
  if (!cell->attributes.get_to(html::attribute_name_id(tool::chars(name)), text)) return 1;
  tool::wchars s = text.view();
  size_t i = 0;
  while (i < s.length && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r')) ++i;
  bool negative = false;
  if (i < s.length && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  int64_t n = 0;
  bool digits = false;
  for (; i < s.length && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    digits = true;
    if (n <= max_edit_span) n = n * 10 + (s[i] - u'0');
  }
  if (!digits || negative) return 1;
  return int32_t(std::clamp<int64_t>(n, 1, max_edit_span));
}

void shrink_span(html::view* v, editing_ctx& ctx, action& act, html::element* cell, const char* name, int32_t n) {
  const int32_t left = read_span(cell, name) - n;
  check(left > 0, "n > 0");
  if (left == 1)
    remove_attributes(v, ctx, act, cell, {name});
  else
    change_attr::exec(v, ctx, act, cell, tool::chars(name), tool::wstring::format(u"%d", left));
}

void grow_span(html::view* v, editing_ctx& ctx, action& act, html::element* cell, const char* name) {
  change_attr::exec(v, ctx, act, cell, tool::chars(name), tool::wstring::format(u"%d", read_span(cell, name) + 1));
}

tool::handle<html::element> new_cell_like(const html::element* like) {
  return tool::handle<html::element>(new html::element(uint32_t(like ? like->tag_id() : int(html::tag::t_td))));
}

void split_table_cell(html::view* v, editing_ctx& ctx, action& act, table_grid& grid, const grid_cell& cell) {
  const grid_cell whole = cell;  // the grid's record changes below
  for (int r = whole.rows.first; r <= whole.rows.last; ++r)
    for (int c = whole.columns.first; c <= whole.columns.last; ++c) {
      if (r == whole.rows.first && c == whole.columns.first) continue;
      tool::handle<html::element> made =
          r > 0 && c > 0 ? new_cell_like(nullptr) : new_cell_like(whole.cell);
      const int at = grid.insert_index(r, c);
      insert_node::exec(v, ctx, act, grid.row_element(r), at, made);
      grid.set_unit(r, c, made);
    }
  remove_attributes(v, ctx, act, whole.cell, {"colspan", "rowspan"});
  grid.set_unit(whole.rows.first, whole.columns.first, whole.cell);
}

}  // namespace html::behavior
