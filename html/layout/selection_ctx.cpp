// html::selection_ctx: placing the caret, ordering the ends, and the cached selection kind with
// the "selected" state of the element or the table cells it covers.
#include "html/layout/selection_ctx.h"

#include <algorithm>
#include <unordered_set>

#include "html/css/selector_queries.h"
#include "html/dom/document.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/layout/table_classes.h"

namespace html {

namespace {

bool attached(const html::bookmark& b) { return b.node && b.pos != html::bookmark::unset && b.node->parent(); }

html::element* element_of(html::node* n) { return n->is_element() ? static_cast<html::element*>(n) : n->owner_or_parent(); }

// The nearest element holding both nodes, through owners and parents.
html::element* common_owner(html::node* a, html::node* b) {
  std::unordered_set<html::element*> chain;
  for (html::element* e = element_of(a); e; e = e->owner_or_parent()) chain.insert(e);
  for (html::element* e = element_of(b); e; e = e->owner_or_parent())
    if (chain.count(e)) return e;
  return nullptr;
}

bool contains(const html::element_list& list, const html::element* e) {
  for (const tool::handle<html::element>& x : list)
    if (x.ptr() == e) return true;
  return false;
}

}  // namespace

selection_ctx::~selection_ctx() {
  for (const tool::handle<html::element>& e : selected)
    if (e) clear_state(e, e->view(), state_selected);
}

void selection_ctx::set_caret(html::view* v, html::bookmark p, bool keep_anchor) {
  kind_cache = not_computed;
  if (attached(p)) {
    caret() = p;
    // The midpoints of whatever the caret rectangle is: the empty one gives 0, 0.
    const gool::geom::rect_t<int> r = p.caret_rect(v);
    caret_x = int32_t((int64_t(r.left) + r.right) / 2);
    caret_y = int32_t((int64_t(r.top) + r.bottom) / 2);
    if (!keep_anchor) anchor() = caret();
  } else if (!keep_anchor) {
    caret() = html::bookmark();
    anchor() = html::bookmark();
  }
}

html::selection_range selection_ctx::ordered_range() const {
  if (attached(anchor()) && attached(caret()) && anchor() <= caret()) return html::selection_range(anchor(), caret());
  return html::selection_range(caret(), anchor());
}

// Painting asks through the view's selection: the same cached answer.
int selection_ctx::kind(html::view* v) const { return const_cast<selection_ctx*>(this)->selection_kind(v); }

bool selection_ctx::covers_cell(html::view* v, const html::element* cell) const {
  if (!cell || kind(v) != kind_cells) return false;
  for (const tool::handle<html::element>& e : selected)
    if (e.ptr() == cell) return true;
  return false;
}

int selection_ctx::selection_kind(html::view* v) {
  if (kind_cache != not_computed) return kind_cache;
  table = nullptr;
  html::element_list now;
  int k = -1;
  if (!attached(caret()) || !attached(anchor()) || attached(element_position)) {
    k = 0;
  } else {
    html::selection_range r = ordered_range();
    const html::bookmark& s = r.caret;
    const html::bookmark& e = r.anchor;
    bool same_node = caret().node == anchor().node;
    if (same_node) {
      html::node* n = caret().node;
      html::element* parent = n->parent();
      if (parent && (parent->state & state_content_editable) && n->is_inline_box(v)) {
        // An editable inline box selected whole: asked again on each call.
        update_selected(v, now);
        return 0;
      }
      html::element* whole = n->element();
      if (s.at_start() && e.at_end() && whole && !whole->is_br()) {
        if (whole->is_table_cell()) {
          same_node = false;  // a whole cell: placed as a cell selection
        } else {
          k = 3;
          now.push(tool::handle<html::element>(whole));
        }
      } else if ((s.at_start() || e.at_end()) && whole) {
        k = 3;
        now.push(tool::handle<html::element>(whole));
      }
    }
    if (k < 0 && !same_node) {
      html::element* group = common_owner(s.node, e.node);
      if (group && group->is_table_row()) group = group->owner_or_parent();
      auto* grid = group ? block_table_body_class::data_of(group) : nullptr;
      int sr0, sr1, sc0, sc1, er0, er1, ec0, ec1;
      if (grid && block_table_class::cell_position(group, s.node, sr0, sr1, sc0, sc1) &&
          block_table_class::cell_position(group, e.node, er0, er1, ec0, ec1)) {
        k = 4;
        table = group;
        first_row = std::min(sr0, er0);
        last_row = std::max(sr1, er1);
        first_column = std::min(sc0, ec0);
        last_column = std::max(sc1, ec1);
        for (int row = first_row; row <= last_row && row < grid->grid.row_count(); ++row)
          for (int column = first_column; column <= last_column && column < grid->grid.column_count(); ++column)
            if (html::element* cell = grid->grid.cell_at(row, column); cell && !contains(now, cell))
              now.push(tool::handle<html::element>(cell));
      }
    }
    if (k < 0) k = anchor() == caret() ? 1 : 2;
  }
  kind_cache = k;
  update_selected(v, now);
  return k;
}

void selection_ctx::update_selected(html::view* v, const html::element_list& now) {
  for (const tool::handle<html::element>& e : selected)
    if (e && !contains(now, e)) clear_state(e, v, state_selected);
  for (const tool::handle<html::element>& e : now)
    if (!contains(selected, e)) set_state(e, v, state_selected);
  selected = now;
}

bool selection_ctx::end_composition(html::view*) { return false; }
uint32_t selection_ctx::selection_back_color() { return 0xFF000000u; }
uint32_t selection_ctx::selection_back_color_dimmed() { return 0xFFFFFFFFu; }
uint32_t selection_ctx::selection_text_color() { return 0xFF000000u; }
uint32_t selection_ctx::caret_color() { return 0xFF000000u; }
uint32_t selection_ctx::selection_extra_color() { return 0; }
bool selection_ctx::is_selectable_node(html::node*) { return false; }
bool selection_ctx::draw_caret(html::view*, gool::graphics*, const html::bookmark&) { return false; }
bool selection_ctx::set_selection(html::view*, const html::bookmark&, const html::bookmark&) { return false; }
bool selection_ctx::for_each_selected_cell(html::view*, cell_visitor) { return false; }
html::element* selection_ctx::root_element() { return nullptr; }

void selection_ctx::collect_elements(html::view* v, tool::wchars selector, html::element_list& out) {
  if (selected.size() == 0) return;
  // A copy: matching may style elements, and styling may change the selected states.
  html::element_list now = selected;
  for (const tool::handle<html::element>& e : now) {
    if (!e || !e->document()) continue;
    html::selector_context match(e->document(), selector, false, true);
    if (match.accept(v, e)) out.push(e);
  }
}

html::element* selection_ctx::find_element(html::view* v, tool::wchars selector) {
  html::element_list found;
  collect_elements(v, selector, found);
  return found.size() ? found[0].ptr() : nullptr;
}

bool selection_ctx::is_selected(html::view* v, const html::bookmark& pos) {
  if (!attached(caret()) || !attached(anchor())) return false;
  if (cell_range::is_multi_cell(*this)) {
    return for_each_selected_cell(v, [&pos](html::element* cell, bool& stop) {
      stop = true;
      return pos.is_within_node(cell);
    });
  }
  html::selection_range r = ordered_range();
  return pos.is_in_range(r.caret, r.anchor);
}

bool cell_range::is_multi_cell(const selection_ctx& s) {
  bool valid = attached(s.caret()) || (!s.caret().valid() && attached(s.drop_caret));
  if (!valid || !s.table) return false;
  return row_count(s) > 1 || column_count(s) > 1;
}

}  // namespace html
