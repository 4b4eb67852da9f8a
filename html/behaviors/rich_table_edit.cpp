// The rich-text editor's table commands: merging a range of cells, splitting spanning cells,
// inserting a row or a column, deleting rows, columns or the whole table, and Delete over a
// selected cell range. Each is one undoable step over the grid the table's last layout computed
// (copied first, see rich_table_grid.h); a grid slot no cell covers, or any other broken
// precondition, takes the step back whole and the command answers false.
#include <algorithm>
#include <exception>
#include <vector>

#include "html/behaviors/rich_table_grid.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/structural_actions.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "html/layout/table_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

// Navigation codes: the nearest caret stop forward, else backward.
constexpr int nav_accepted_forward = 14;
constexpr int nav_accepted_back = 15;

bool is_live(const html::bookmark& b) { return b.valid() && b.is_live() && b.node->document(); }

struct table_target {
  html::element* body = nullptr;
  grid_span rows, columns;
  bool range = false;  // from a selected cell range
};

// The nearest table cell holding the node (the node itself included).
html::element* cell_of(html::node* n) {
  for (html::node* at = n; at; at = at->parent())
    if (at->is_element() && static_cast<html::element*>(at)->is_table_cell()) return static_cast<html::element*>(at);
  return nullptr;
}

// A child place of the parent that stays inside its child list.
html::bookmark place_in(html::element* parent, int index) {
  const int count = parent->child_count();
  if (count == 0) return html::bookmark(parent, 0, false);
  if (index >= count) return html::bookmark(parent, count - 1, true);
  return html::bookmark(parent, std::max(index, 0), false);
}

// The rows (columns) of `g` that lie inside `range`.
int32_t overlap(const grid_span& g, const grid_span& range) {
  return grid_span{std::max(g.first, range.first), std::min(g.last, range.last)}.count();
}

void collect_once(std::vector<grid_cell>& out, const grid_cell& g) {
  for (const grid_cell& seen : out)
    if (seen.cell == g.cell) return;
  out.push_back(g);
}

}  // namespace

// ---- Targets and endings

namespace {

// The selected cell range, else the cell holding the caret when the whole selection lies in one
// cell; false when there is neither, or when the cell belongs to no laid-out row group.
bool find_target(richtext_ctl& ed, html::view* v, table_target& out) {
  const html::bookmark caret = ed.selection_ctx::caret();
  const bool valid = is_live(caret) || is_live(ed.selection_ctx::anchor());
  if (valid) ed.selection_kind(v);
  if (valid && html::cell_range::is_multi_cell(ed) && html::block_table_body_class::data_of(ed.table)) {
    out.body = ed.table;
    out.rows = {ed.first_row, ed.last_row};
    out.columns = {ed.first_column, ed.last_column};
    out.range = true;
    return true;
  }
  if (!ed.selected_cell() || !caret.valid()) return false;
  html::element* cell = cell_of(caret.node);
  html::element* row = cell ? cell->parent() : nullptr;
  html::element* body = row ? row->owner_or_parent() : nullptr;
  int r0, r1, c0, c1;
  if (!body || !html::block_table_body_class::data_of(body) ||
      !html::block_table_class::cell_position(body, cell, r0, r1, c0, c1))
    return false;
  int rows = 0, columns = 0;
  html::block_table_class::dimensions(body, rows, columns);
  out.body = body;
  out.rows = {r0, std::min(r1, rows - 1)};
  out.columns = {c0, std::min(c1, columns - 1)};
  return true;
}

}  // namespace

namespace {

// Puts the command's answer into the selection: true when it names a live caret.
bool end_table_command(richtext_ctl& ed, html::view* v, const html::selection_range& result) {
  const html::bookmark anchor = result.anchor, caret = result.caret;
  if (v) v->update_layout_now(false);
  if (!is_live(caret)) return false;
  ed.set_selection(v, caret, anchor);
  return true;
}

}  // namespace

bool richtext_ctl::merge_table_cells(html::view* v) {
  table_target t;
  if (!find_target(*this, v, t) || !t.range) return false;
  return end_table_command(*this, v, delete_cell_range(v, t.body, t.rows, t.columns, true));
}

bool richtext_ctl::delete_table_rows(html::view* v) {
  table_target t;
  if (!find_target(*this, v, t)) return false;
  int rows = 0, columns = 0;
  html::block_table_class::dimensions(t.body, rows, columns);
  const grid_span target_rows = t.range ? t.rows : grid_span{t.rows.first, t.rows.first};
  return end_table_command(*this, v, delete_cell_range(v, t.body, target_rows, {0, columns - 1}, false));
}

bool richtext_ctl::delete_table_columns(html::view* v) {
  table_target t;
  if (!find_target(*this, v, t)) return false;
  int rows = 0, columns = 0;
  html::block_table_class::dimensions(t.body, rows, columns);
  const grid_span target_columns = t.range ? t.columns : grid_span{t.columns.first, t.columns.first};
  return end_table_command(*this, v, delete_cell_range(v, t.body, {0, rows - 1}, target_columns, false));
}

bool richtext_ctl::split_table_cells(html::view* v) {
  table_target t;
  if (!find_target(*this, v, t)) return false;
  if (!t.range) t.rows.last = t.rows.first, t.columns.last = t.columns.first;
  const html::bookmark caret_was = selection_ctx::caret(), anchor_was = selection_ctx::anchor();
  const uint64_t top_before = top_action() ? top_action()->serial : 0;
  const size_t recorded_before = open_transaction ? open_transaction->atomic_count() : 0;
  split_cells(v, t.body, t.rows, t.columns);
  // The step leaves the selection where it was; the answer says whether the table changed.
  const bool changed = open_transaction ? open_transaction->atomic_count() != recorded_before
                                        : (top_action() ? top_action()->serial : 0) != top_before;
  if (v) v->update_layout_now(false);
  if (is_live(caret_was)) set_selection(v, caret_was, anchor_was);
  return changed;
}

bool richtext_ctl::insert_table_column(html::view* v, bool after) {
  table_target t;
  if (!find_target(*this, v, t)) return false;
  return end_table_command(*this, v, insert_cells(v, t.body, after ? t.columns.last + 1 : t.columns.first, true));
}

bool richtext_ctl::insert_table_row(html::view* v, bool after) {
  table_target t;
  if (!find_target(*this, v, t)) return false;
  return end_table_command(*this, v, insert_cells(v, t.body, after ? t.rows.last + 1 : t.rows.first, false));
}

// ---- Deleting and merging a range of cells

html::selection_range richtext_ctl::delete_cell_range(html::view* v, html::element* body, grid_span rows,
                                                      grid_span columns, bool merge) {
  html::selection_range out;
  if (!body) return out;
  tool::handle<html::element> hold(body);
  const bool ran = run_command(v, new range_action(*this, tool::wchars(u"delete cell range")), [&](action& act) {
    table_grid grid(body);
    const bool all_rows = rows.first <= 0 && rows.last >= grid.rows() - 1;
    const bool all_columns = columns.first <= 0 && columns.last >= grid.columns() - 1;
    html::bookmark began;  // where the deleted part was
    // A merge over the whole grid merges it: only a deletion takes the table away.
    if (all_rows && all_columns && !merge) {
      html::element* table = grid.table();
      check(table && table->parent(), "table");
      began = delete_node::exec(v, *this, act, table);
    } else if (merge || (!all_rows && !all_columns)) {
      // Cells reaching out of the range are cut into unit cells first.
      for (int r = rows.last; r >= rows.first; --r)
        for (int c = columns.last; c >= columns.first; --c) {
          const grid_cell g = grid.covering(r, c);
          if (g.rows.first < rows.first || g.rows.last > rows.last || g.columns.first < columns.first ||
              g.columns.last > columns.last) {
            split_table_cell(v, *this, act, grid, g);
            body->reset_layout(v);
            html::ensure_styled(body, v);
          }
        }
      std::vector<html::element*> cells;
      for (int r = rows.first; r <= rows.last; ++r)
        for (int c = columns.first; c <= columns.last; ++c)
          if (html::element* cell = grid.origin(r, c)) cells.push_back(cell);
      check(!cells.empty(), "cells");
      html::element* first = cells[0];
      for (size_t i = 1; i < cells.size(); ++i) {
        html::element* other = cells[i];
        if (const int n = other->child_count(); n > 0) {
          html::node_list moved;
          for (int k = 0; k < n; ++k) moved.push(tool::handle<html::node>(other->child(k)));
          delete_nodes_range::exec(v, *this, act, other, 0, n);
          insert_nodes::exec(v, *this, act, first, first->child_count(), moved);
        }
        delete_node::exec(v, *this, act, other);
      }
      change_attr::exec(v, *this, act, first, tool::chars("colspan"), tool::wstring::format(u"%d", columns.count()));
      change_attr::exec(v, *this, act, first, tool::chars("rowspan"), tool::wstring::format(u"%d", rows.count()));
      if (v) v->update_layout_now(false);
      out = html::selection_range(first->last_caret_position(), first->first_caret_position());
      if (!is_live(out.caret)) out = html::selection_range(html::bookmark(first, 0, false), html::bookmark(first, 0, false));
    } else {
      // Every cell the range touches, each met once, from the last row and the last column back.
      std::vector<grid_cell> hit;
      for (int r = std::min(rows.last, grid.rows() - 1); r >= rows.first; --r)
        for (int c = std::min(columns.last, grid.columns() - 1); c >= columns.first; --c)
          collect_once(hit, grid.covering(r, c));
      if (all_columns) {
        for (const grid_cell& g : hit) {
          const int32_t k = overlap(g.rows, rows);
          if (g.rows.first < rows.first) {
            shrink_span(v, *this, act, g.cell, "rowspan", k);
          } else if (g.rows.last > rows.last) {
            // It starts in a deleted row and goes on below: it moves down into the next row.
            shrink_span(v, *this, act, g.cell, "rowspan", k);
            html::element* next = grid.row_element(rows.last + 1);
            check(next != nullptr, "nextrow");
            const int at = grid.insert_index(rows.last + 1, g.columns.first);
            delete_node::exec(v, *this, act, g.cell);
            insert_node::exec(v, *this, act, next, at, g.cell);
            grid.set_unit(rows.last + 1, g.columns.first, g.cell);
          }
        }
        // The rows go from the last up; the place of the first one is where the next row now stands.
        html::element* holder = nullptr;
        int index = 0;
        for (int r = rows.last; r >= rows.first; --r)
          if (html::element* row = grid.row_element(r); row && row->parent()) {
            holder = row->parent();
            index = row->node_index();
            delete_node::exec(v, *this, act, row);
          }
        if (holder) began = place_in(holder, index);
      } else {
        std::vector<html::element*> gone;
        for (const grid_cell& g : hit) {
          const int32_t k = overlap(g.columns, columns);
          if (g.columns.first < columns.first || g.columns.last > columns.last)
            shrink_span(v, *this, act, g.cell, "colspan", k);
          else
            gone.push_back(g.cell);
        }
        for (html::element* cell : gone) {
          html::element* row = cell->parent();
          const int at = cell->node_index();
          delete_node::exec(v, *this, act, cell);
          if (row) began = place_in(row, at);
        }
        if (!began.valid())
          if (html::element* left = grid.covering(rows.first, columns.first).cell) began = left->first_caret_position();
      }
    }
    if (began.valid()) {
      // Deleted rows, columns or a table: the caret goes to the nearest caret stop.
      if (v) v->update_layout_now(false);
      html::bookmark stop = began;
      if (!navigate(v, stop, nav_accepted_forward)) {
        stop = began;
        if (!navigate(v, stop, nav_accepted_back)) stop = html::bookmark();
      }
      if (!is_live(stop) && root()) stop = root()->first_caret_position();
      if (!is_live(stop) && root()) stop = html::bookmark(root(), 0, false);
      out = html::selection_range(stop, stop);
    }
    if (is_live(out.caret)) set_selection(v, out.caret, out.anchor);
    return true;
  });
  if (!ran) out = html::selection_range();
  return out;
}

// ---- Inserting a row or a column

html::selection_range richtext_ctl::insert_cells(html::view* v, html::element* body, int position, bool column) {
  html::selection_range out;
  if (!body) return out;
  tool::handle<html::element> hold(body);
  const bool ran = run_command(v, new range_action(*this, tool::wchars(u"insert cells")), [&](action& act) {
    table_grid grid(body);
    check(grid.rows() > 0 && grid.columns() > 0, "grid");
    std::vector<tool::handle<html::element>> made;
    if (column) {
      const int p = position;
      for (int i = grid.rows() - 1; i >= 0; --i) {
        const bool past = p >= grid.columns();
        const grid_cell& g = grid.covering(i, past ? grid.columns() - 1 : p);
        const int first_row = past ? i : g.rows.first, first_column = past ? p : g.columns.first;
        if (first_column < p) {
          // The new column falls inside its span: it grows once, in its own row.
          if (first_row == i) grow_span(v, *this, act, g.cell, "colspan");
        } else {
          tool::handle<html::element> cell = new_cell_like(g.cell);
          insert_node::exec(v, *this, act, grid.row_element(i), grid.insert_index(i, p), cell);
          made.push_back(cell);
        }
      }
    } else {
      const int p = position;
      const bool past = p >= grid.rows();
      tool::handle<html::element> tr(new html::element(uint32_t(html::tag::t_tr)));
      html::element* at_row = past ? nullptr : grid.row_element(p);
      check(past || (at_row && at_row->parent()), "row");
      html::element* holder = past ? body : at_row->parent();
      const int index = past ? holder->child_count() : at_row->node_index();
      std::vector<html::element*> grown;
      for (int n = grid.columns() - 1; n >= 0; --n) {
        const grid_cell& g = grid.covering(past ? grid.rows() - 1 : p, n);
        const int first_row = past ? p : g.rows.first;
        if (first_row < p) {
          if (std::find(grown.begin(), grown.end(), g.cell) == grown.end()) {
            grown.push_back(g.cell);
            grow_span(v, *this, act, g.cell, "rowspan");
          }
        } else {
          tool::handle<html::element> cell = new_cell_like(g.cell);
          tr->insert(0, cell, nullptr);
          made.push_back(cell);
        }
      }
      insert_node::exec(v, *this, act, holder, index, tr);
    }
    if (v) v->update_layout_now(false);
    if (!made.empty()) {
      // Anchor in the cell made last, caret at the start of the one made first.
      out = html::selection_range(made.front()->first_caret_position(), made.back()->last_caret_position());
      if (is_live(out.caret)) set_selection(v, out.caret, out.anchor);
    }
    return true;
  });
  if (!ran) out = html::selection_range();
  return out;
}

// ---- Splitting

html::selection_range richtext_ctl::split_cells(html::view* v, html::element* body, grid_span rows, grid_span columns) {
  if (!body) return html::selection_range();
  tool::handle<html::element> hold(body);
  run_command(v, new range_action(*this, tool::wchars(u"split cells")), [&](action& act) {
    table_grid grid(body);
    for (int r = std::min(rows.last, grid.rows() - 1); r >= rows.first; --r)
      for (int c = std::min(columns.last, grid.columns() - 1); c >= columns.first; --c) {
        const grid_cell g = grid.covering(r, c);
        if (!g.is_origin(r, c) || (g.rows.count() == 1 && g.columns.count() == 1)) continue;
        split_table_cell(v, *this, act, grid, g);
        body->reset_layout(v);
        html::ensure_styled(body, v);
      }
    return true;
  });
  return html::selection_range();
}

// ---- Delete and Backspace

namespace {

bool same_place(const html::bookmark& a, const html::bookmark& b) {
  auto norm = [](int32_t p) { return p == INT_MIN || p == INT_MIN + 1 ? 0 : p; };
  return a.node.ptr() == b.node.ptr() && norm(a.pos) == norm(b.pos) && a.after == b.after;
}

}  // namespace

bool richtext_ctl::delete_next(html::view* v) { return delete_next_or_prev(v, true); }
bool richtext_ctl::delete_prev(html::view* v) { return delete_next_or_prev(v, false); }

bool richtext_ctl::delete_next_or_prev(html::view* v, bool forward) {
  if (!element_ || !is_editable(element_)) return false;
  html::bookmark caret_copy = selection_ctx::caret(), anchor_copy;
  const html::bookmark anchor_now = selection_ctx::anchor();
  const bool valid = is_live(caret_copy) || is_live(anchor_now);
  // Without a selection there is no place to delete at.
  if (!valid) return false;
  bool from_table = false;
  if (forward && valid && selection_kind(v) == 4 && table) {
    const html::selection_range r =
        delete_cell_range(v, table, {first_row, last_row}, {first_column, last_column}, false);
    anchor_copy = r.anchor;
    caret_copy = r.caret;
    from_table = true;
  } else if (same_place(caret_copy, anchor_now)) {
    caret_copy = delete_character(v, caret_copy, forward);
  } else {
    caret_copy = delete_range(v, anchor_now, caret_copy, forward);
  }
  if (v) v->update_layout_now(false);
  if (!is_live(caret_copy)) return false;
  if (!(from_table && is_live(anchor_copy))) {
    html::node* n = caret_copy.node.ptr();
    const bool has_parent_element = n->is_element() || n->parent();
    if (!has_parent_element || !n->is_caret_stop_forward(v, caret_copy)) {
      html::bookmark moved = caret_copy;
      if (navigate(v, moved, forward ? nav_accepted_forward : nav_accepted_back)) caret_copy = moved;
    }
  }
  set_selection(v, caret_copy, anchor_copy);
  return true;
}

}  // namespace html::behavior
