// Placing a grid's children into cells, by the container's flow value: a row template
// (row(...): one argument per column, the tags allowed in it), an area template (grid(...): one
// argument per row of named or numbered areas) or explicit placement ("#" counts in left, right,
// top and bottom). Row-template names are only looked up in the tag table, never added: a name
// the table lacks matches no child.
#include <algorithm>
#include <vector>

#include "html/css/flow_call.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/grid/block_grid.h"
#include "tool/array_value.h"
#include "tool/function_value.h"
#include "tool/utf8.h"

namespace html {

namespace {

using block_pass::used;

constexpr int max_count = 9999;

// The grid's children, held for the pass.
tool::array<tool::handle<html::element>> children_of(grid_layout_data* d) { return d->list; }

// The positional arguments of the flow call.
std::vector<tool::value> arguments_of(const tool::function_value* f) {
  std::vector<tool::value> out;
  if (!f) return out;
  for (const auto& p : f->params)
    if (p.key.is_undefined()) out.push_back(p.value);
  return out;
}

// A "#" count from 1 to 9999, else 0 (absent).
int count_of(const length_value& l) {
  if (l.unit() != length_value::plain_number) return 0;
  int64_t n = l.numbers[0] / 1000;
  return n >= 1 && n <= max_count ? int(n) : 0;
}

void range_of(int a, int b, int& first, int& last) {
  if (a == 0 && b == 0) {
    first = -1, last = -2;
    return;
  }
  if (a == 0) a = b;
  if (b == 0) b = a;
  first = a - 1, last = b - 1;
}

void explicit_placement(html::view* v, grid_layout_data* d) {
  for (const tool::handle<html::element>& ch : children_of(d)) {
    html::element* c = ch.ptr();
    if (!c) continue;
    const html::style& s = used(c, v);
    grid_cell cell;
    cell.element = c;
    range_of(count_of(s.left), count_of(s.right), cell.first_column, cell.last_column);
    range_of(count_of(s.top), count_of(s.bottom), cell.first_row, cell.last_row);
    if (cell.first_column > cell.last_column) cell.first_column = cell.last_column = 0;
    if (cell.first_row > cell.last_row) cell.first_row = cell.last_row = d->row_count();
    grid_hold_track(d->columns, cell.last_column);
    grid_hold_track(d->rows, cell.last_row);
    d->cells.push(cell);
  }
}

// The ids of one template entry; names the tag table lacks are left out.
using tag_ids = std::vector<uint32_t>;

void add_name(tag_ids& ids, const tool::value& name) {
  tool::string text = tool::to_utf8(name.to_string().view());
  int32_t id = html::tag::id_of(text.view(), false);
  if (id > 0) ids.push_back(uint32_t(id));
}

uint32_t as_id(uint32_t id) { return id >= 0xFFFFFFFEu ? 0 : id; }

bool matches(const tag_ids& entry, uint32_t tag) {
  tag = as_id(tag);
  for (uint32_t id : entry)
    if (as_id(id) == tag || as_id(id) == 0) return true;
  return false;
}

void row_template(html::view* v, html::element* self, grid_layout_data* d, const std::vector<tool::value>& args) {
  std::vector<tag_ids> entries;
  for (const tool::value& a : args) {
    tag_ids ids;
    if (tool::array_value* list = a.get_array()) {
      tool::array<tool::value> items = list->items;
      for (const tool::value& name : items) add_name(ids, name);
    } else if (a.is_string()) {
      add_name(ids, a);
    }
    entries.push_back(std::move(ids));
  }
  if (entries.empty()) entries.emplace_back();
  const int n = int(entries.size());
  grid_hold_track(d->columns, n - 1);
  const bool rtl = used(self, v).direction == 1;
  int cursor = n;
  auto new_row = [&] { grid_hold_track(d->rows, d->row_count()); };
  for (const tool::handle<html::element>& ch : children_of(d)) {
    html::element* c = ch.ptr();
    if (!c) continue;
    if (cursor >= n) {
      new_row();
      cursor = 0;
    }
    grid_cell cell;
    cell.element = c;
    cell.first_row = cell.last_row = d->row_count() - 1;
    static const tag_ids none;
    const tag_ids& entry = cursor < n ? entries[size_t(cursor)] : none;
    if (matches(entry, c->tag)) {
      int column = rtl ? n - 1 - cursor : cursor;
      cell.first_column = cell.last_column = column;
      ++cursor;
    } else {
      if (cursor != 0) {
        new_row();
        cell.first_row = cell.last_row = d->row_count() - 1;
      }
      cell.first_column = 0;
      cell.last_column = n - 1;
      cursor = n;
    }
    d->cells.push(cell);
  }
}

// The area matrix, kept rectangular as cells are set.
struct area_matrix {
  std::vector<std::vector<tool::value>> rows;
  size_t width = 0;

  void set(size_t i, size_t j, const tool::value& v) {
    if (j + 1 > width) {
      width = j + 1;
      for (auto& r : rows) r.resize(width);
    }
    while (rows.size() <= i) rows.emplace_back(std::max<size_t>(width, 1));
    width = std::max<size_t>(width, 1);
    rows[i][j] = v;
  }
};

void area_template(html::view* v, grid_layout_data* d, const std::vector<tool::value>& args) {
  area_matrix m;
  for (size_t i = 0; i < args.size(); ++i) {
    const tool::value& a = args[i];
    if (tool::array_value* list = a.get_array()) {
      tool::array<tool::value> items = list->items;
      for (size_t j = 0; j < items.size(); ++j) m.set(i, j, items[j]);
    } else if (a.is_int()) {
      m.set(i, 0, a);
    }
  }
  const int columns = m.rows.empty() ? 0 : int(m.rows[0].size());
  const int template_rows = int(m.rows.size());
  for (int i = 0; i < template_rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      tool::value val = m.rows[size_t(i)][size_t(j)];
      if (val.is_undefined()) continue;
      int down = 0;
      while (i + down + 1 < template_rows && m.rows[size_t(i + down + 1)][size_t(j)] == val) ++down;
      int across = 0;
      while (j + across + 1 < columns && m.rows[size_t(i)][size_t(j + across + 1)] == val) ++across;
      for (int r = i; r <= i + down; ++r)
        for (int k = j; k <= j + across; ++k) m.rows[size_t(r)][size_t(k)] = tool::value();
      grid_cell cell;
      cell.first_column = j;
      cell.last_column = j + across;
      cell.first_row = i;
      cell.last_row = i + down;
      cell.area = val;
      d->cells.push(cell);
    }
  }
  const size_t areas = d->cells.size();
  int next_row = template_rows;
  for (const tool::handle<html::element>& ch : children_of(d)) {
    html::element* c = ch.ptr();
    if (!c) continue;
    const html::style& s = used(c, v);
    tool::value want = s.float_.is_string() ? s.float_ : tool::value(c->element_index() + 1);
    size_t found = areas;
    for (size_t k = 0; k < areas; ++k) {
      const tool::value& area = d->cells[k].area;
      if (want.is_string() ? area.is_string() && area == want : area.is_int() && area == want) {
        found = k;
        break;
      }
    }
    if (found < areas) {
      d->cells[found].element = c;
      continue;
    }
    grid_cell cell;
    cell.element = c;
    cell.first_column = 0;
    cell.last_column = std::max(columns, 1) - 1;
    cell.first_row = cell.last_row = next_row++;
    d->cells.push(cell);
  }
  grid_hold_track(d->columns, std::max(columns, 1) - 1);
  if (next_row > 0) grid_hold_track(d->rows, next_row - 1);
}

void clear_lists(grid_layout_data* d) {
  d->columns.reset();
  d->rows.reset();
  d->columns.tracks.clear();
  d->rows.tracks.clear();
}

}  // namespace

void grid_hold_track(grid_track_list& list, int t) {
  if (t < 0) return;
  if (list.entry_count() < t + 2) list.tracks.size(size_t(t) + 2);
}

void block_grid_class::build_cells(html::element* self, html::view* v) const {
  grid_layout_data* d = data_of(self);
  if (!d) return;
  clear_lists(d);
  const flow_call* call = flow_call::of(used(self, v).flow_parameters);
  const tool::function_value* f = call ? call->call.ptr() : nullptr;
  tool::wchars name = f ? f->name.view() : tool::wchars();
  std::vector<tool::value> args = arguments_of(f);
  if (name == tool::wchars(u"grid")) {
    d->cells.clear();
    area_template(v, d, args);
    return;
  }
  if (d->list.is_empty()) return;
  d->cells.clear();
  if (name == tool::wchars(u"row"))
    row_template(v, self, d, args);
  else
    explicit_placement(v, d);
}

}  // namespace html
