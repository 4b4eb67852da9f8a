// The rich-text editor's selection walks: the element walk over a range or each cell of a cell
// block, the searches built on it (the nearest matching element, every matching element), the
// block walk over a range that the block commands use, and the state of a block tag over the
// selected blocks.
#include <unordered_set>

#include "html/behaviors/range_wrap.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/css/selector_queries.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

html::element* holder_of(html::node* n) { return n->is_element() ? static_cast<html::element*>(n) : n->parent(); }

// The first node, in document order, whose start is at or after the position.
html::node* first_node_from(const html::bookmark& pos, html::node* stop) {
  html::node* n = pos.node.ptr();
  if (!n->is_element()) return pos.index() == 0 && !pos.after ? n : html::node::next_after(n, stop);
  auto* e = static_cast<html::element*>(n);
  const int i = pos.index() + (pos.after ? 1 : 0);
  if (i >= 0 && i < e->child_count()) return e->child(i);
  return html::node::next_after(n, stop);
}

html::node* next_in_order(html::node* n, html::node* stop, bool skip) {
  if (!skip && n->is_element()) {
    auto* e = static_cast<html::element*>(n);
    if (e->child_count() > 0) return e->child(0);
  }
  return html::node::next_after(n, stop);
}

// The top of the tree the two positions share, where the walks between them stop.
html::node* walk_scope(const html::bookmark& a, const html::bookmark& b) {
  html::node* top = html::node::common_ancestor(a.node.ptr(), b.node.ptr());
  if (!top) return nullptr;
  while (top->parent()) top = top->parent();
  return top;
}

// Each node whose start lies in [from, to), in document order, until the callback answers true;
// `skip` passes over the node's content.
bool walk_starts(const html::bookmark& from, const html::bookmark& to, html::node* stop,
                 const std::function<bool(html::node*, bool&)>& each) {
  for (html::node* n = first_node_from(from, stop); n;) {
    if (!(n->start_position() < to)) break;
    bool skip = false;
    if (each(n, skip)) return true;
    n = next_in_order(n, stop, skip);
  }
  return false;
}

}  // namespace

bool richtext_ctl::visit_range(html::view*, html::bookmark first, html::bookmark second, const node_visitor& visit) {
  if (!first.is_live() || !second.is_live()) return false;
  if (first > second) html::bookmark::swap(first, second);
  html::node* stop = walk_scope(first, second);
  if (!stop) return false;
  tool::handle<html::element> start_holder(holder_of(first.node));
  html::element* last = start_holder.ptr();  // the element visited last (texts do not count)
  bool skip = false;
  if (visit(start_holder, skip)) return true;
  if (skip && start_holder->parent()) first = start_holder->position_in_parent(true);
  if (first < second) {
    const bool stopped = walk_starts(first, second, stop, [&](html::node* n, bool& skip_n) {
      if (n == start_holder.ptr()) return false;
      tool::handle<html::node> hold(n);
      if (n->is_element()) last = static_cast<html::element*>(n);
      return visit(n, skip_n);
    });
    if (stopped) return true;
  }
  html::element* end_holder = holder_of(second.node);
  if (end_holder && end_holder != last) {
    bool ignored = false;
    if (visit(end_holder, ignored)) return true;
  }
  return false;
}

bool richtext_ctl::each_selected_element(html::view* v, const node_visitor& visit) {
  if (cell_range::is_multi_cell(*this) && table) {
    tool::handle<html::element> body = table;
    for (int r = first_row; r <= last_row; ++r) {
      html::element* row = body->nth_element_child(r);
      if (!row) continue;
      for (int c = first_column; c <= last_column; ++c) {
        html::element* cell = row->nth_element_child(c);
        if (!cell) continue;
        if (visit_range(v, cell->position_in_parent(false), cell->position_in_parent(true), visit)) return true;
      }
    }
    return false;
  }
  return visit_range(v, selection_ctx::anchor(), selection_ctx::caret(), visit);
}

html::element* richtext_ctl::first_selected_matching(html::view* v, tool::wchars selector) {
  html::element* found = nullptr;
  html::element* editor = element_;
  each_selected_element(v, [&](html::node* n, bool&) {
    html::element* e = holder_of(n);
    if (!e || e == editor) return false;
    found = html::closest_matching(v, editor, e, selector, 0);
    return found != nullptr && found != editor;
  });
  return found == editor ? nullptr : found;
}

bool richtext_ctl::collect_selected_matching(html::view* v, tool::wchars selector, html::element_list& out) {
  html::element* editor = element_;
  std::unordered_set<const html::element*> have;
  for (const tool::handle<html::element>& e : out) have.insert(e.ptr());
  each_selected_element(v, [&](html::node* n, bool&) {
    html::element* e = holder_of(n);
    if (!e || e == editor) return false;
    html::element* found = html::closest_matching(v, editor, e, selector, 0);
    if (!found || found == editor || !have.insert(found).second) return false;
    out.push(tool::handle<html::element>(found));
    return false;
  });
  return !out.is_empty();
}

html::element* richtext_ctl::enclosing_block(html::view* v, html::node* n, bool by_layout) {
  html::element* top = root();
  for (html::element* e = n ? holder_of(n) : nullptr; e && !e->is_document(); e = e->parent()) {
    if (e == element_ || e == top) return nullptr;
    if (by_layout ? e->is_block() : e->is_block_level(v)) return e;
  }
  return nullptr;
}

bool richtext_ctl::each_block_in_range(html::view* v, html::bookmark p, html::bookmark q, const block_visitor& visit,
                                       bool by_layout) {
  if (!p.is_live() || !q.is_live() || !p.node->view() || !q.node->view()) return false;
  if (p > q) html::bookmark::swap(p, q);
  html::node* stop = walk_scope(p, q);
  if (!stop) return false;
  tool::handle<html::element> first(enclosing_block(v, p.node, by_layout));
  html::element* last = nullptr;
  if (first) {
    bool skip = false;
    last = first;
    if (visit(first, skip)) return true;
    if (skip && first->parent()) p = first->position_in_parent(true);
  }
  if (p < q) {
    const bool stopped = walk_starts(p, q, stop, [&](html::node* n, bool& skip) {
      if (!n->is_element() || n == first.ptr()) return false;
      auto* e = static_cast<html::element*>(n);
      if (e == element_ || e == root()) return false;
      if (!(by_layout ? e->is_block() : e->is_block_level(v))) return false;
      tool::handle<html::element> hold(e);
      last = e;
      return visit(e, skip);
    });
    if (stopped) return true;
  }
  if (!q.node->is_connected()) return false;
  html::element* end_block = enclosing_block(v, q.node, by_layout);
  if (end_block && end_block != last) {
    bool ignored = false;
    tool::handle<html::element> hold(end_block);
    if (visit(end_block, ignored)) return true;
  }
  return false;
}

uint8_t richtext_ctl::block_tag_state(html::view* v, tag_slice tags, const html::attribute_list& attrs) {
  constexpr uint8_t undetermined = 255, on = 1, off = 0;
  span_filter filter;
  filter.tags = tags;
  filter.attrs = &attrs;
  html::element* container = nullptr;
  bool first_visit = true;
  uint8_t state = off;
  each_block_in_range(
      v, selection_ctx::caret(), selection_ctx::anchor(),
      [&](html::element* block, bool&) {
        html::element* own = block->bfc_ancestor_or_self(v);
        if (first_visit) {
          container = own;
          first_visit = false;
        } else if (own != container) {
          state = undetermined;
          return true;
        }
        for (html::element* e = block; e && e != own && !e->is_document(); e = e->parent())
          if (filter.matches(e)) {
            state = on;
            return true;
          }
        return false;
      },
      false);
  return state;
}

}  // namespace html::behavior
