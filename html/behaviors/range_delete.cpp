// Deletion between positions and the joins at the cut. merge_at descends through joined pairs in
// a loop and the walk over the nodes between two positions uses an explicit stack.
#include "html/behaviors/range_delete.h"

#include <vector>

#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"

namespace html::behavior {

namespace {

html::text* as_text(html::node* n) { return static_cast<html::text*>(n); }
html::element* as_element(html::node* n) { return static_cast<html::element*>(n); }

int index_of(const html::bookmark& pos) { return pos.index() + (pos.after ? 1 : 0); }

// The nearest enclosing element laid out as a block.
html::element* block_element(html::view* v, html::node* n) {
  for (html::element* e = n->parent(); e && !e->is_document(); e = e->parent())
    if (e->is_block() || e->is_block_level(v)) return e;
  return nullptr;
}

bool is_caret_stop(html::view* v, const html::bookmark& pos) {
  return pos.is_live() && pos.node->is_caret_stop_forward(v, pos);
}

bool mergeable(html::view* v, html::node* left, html::node* right) {
  if (left->is_text() && right->is_text()) return true;
  if (!left->is_element() || !right->is_element()) return false;
  html::element* l = as_element(left);
  html::element* r = as_element(right);
  return !l->is_atomic(v) && l->tag_id() == r->tag_id() && l->attributes.equals(r->attributes);
}

}  // namespace

html::bookmark merge_at(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int index,
                        html::bookmark* second, bool forward) {
  tool::handle<html::element> at(parent);
  for (;;) {
    html::node* left = index > 0 ? at->child(index - 1) : nullptr;
    html::node* right = index >= 0 ? at->child(index) : nullptr;
    if (left && right && mergeable(v, left, right)) {
      tool::handle<html::node> l(left), r(right);
      if (l->is_element()) {
        html::element* le = as_element(l);
        html::element* re = as_element(r);
        const int n = le->child_count();
        if (re->child_count() > 0) {
          html::node_list kids;
          for (int i = 0; i < re->child_count(); ++i) kids.push(tool::handle<html::node>(re->child(i)));
          delete_nodes_range::exec(v, ctx, act, re, 0, re->child_count());
          insert_nodes::exec(v, ctx, act, le, n, kids);
        }
        if (second && second->node.ptr() == re) *second = html::bookmark(le, n + second->index(), second->after);
        delete_node::exec(v, ctx, act, re);
        at = tool::handle<html::element>(le);
        index = n;
        continue;
      }
      const int left_length = as_text(l)->length();
      html::bookmark met = l->end_position();
      html::bookmark pos = left_length ? html::bookmark(l, left_length - 1, true) : html::bookmark(l, 0, false);
      insert_text::exec(v, ctx, act, pos, as_text(r)->chars_.as_slice());
      if (second && second->node.ptr() == r.ptr())
        *second = html::bookmark(l, second->index() + (second->after ? 1 : 0) + left_length, false);
      delete_node::exec(v, ctx, act, r);
      return met;
    }
    if (left && right) return forward ? right->start_position() : left->end_position();
    if (left) return left->end_position();
    if (right) return right->start_position();
    return at->start_position();
  }
}

void delete_nodes_between(html::view* v, editing_ctx& ctx, action& act, html::element* root,
                          const html::bookmark& start, const html::bookmark& end) {
  std::vector<tool::handle<html::node>> doomed;
  std::vector<tool::handle<html::node>> stack;
  for (int i = 0; i < root->child_count(); ++i) stack.push_back(tool::handle<html::node>(root->child(i)));
  while (!stack.empty()) {
    tool::handle<html::node> n = std::move(stack.back());
    stack.pop_back();
    if (n.ptr() != start.node.ptr() && n.ptr() != end.node.ptr() && n->start_position() > start &&
        n->end_position() < end)
      doomed.push_back(n);
    if (n->is_element())
      for (int i = 0; i < as_element(n)->child_count(); ++i)
        stack.push_back(tool::handle<html::node>(as_element(n)->child(i)));
  }
  for (const tool::handle<html::node>& n : doomed)
    if (live_parent(n)) delete_node::exec(v, ctx, act, n);
}

html::bookmark remove_whole_node(html::view* v, editing_ctx& ctx, action& act, html::node* n) {
  tool::handle<html::element> p(live_parent(n));
  check(p != nullptr, "pn->parent");
  if (n->is_text() && p->child_count() == 1 && p->is_block_level(v))
    return delete_text_range::exec(v, ctx, act, n, 0, -1);
  html::bookmark pos = delete_node::exec(v, ctx, act, n);
  while (p && p != ctx.root() && p->is_empty() && p->is_inline_level(v)) {
    tool::handle<html::element> grand(live_parent(p));
    if (!grand) break;
    html::element* block = ctx.block_at(v, pos);
    pos = delete_node::exec(v, ctx, act, p);
    if (grand.ptr() == block) break;
    p = grand;
  }
  return pos;
}

html::bookmark normalize_caret_after_delete(html::view* v, editing_ctx& ctx, action& act, html::bookmark pos,
                                            bool forward) {
  html::element* root = ctx.root();
  check(root != nullptr, "root");
  if (ctx.content_is_empty()) {
    if (root->child_count() > 0) delete_nodes_range::exec(v, ctx, act, root, 0, root->child_count());
    tool::handle<html::element> line(new html::element(uint32_t(html::tag::t_text)));
    line->append(tool::handle<html::node>(new html::text()), nullptr);
    insert_node::exec(v, ctx, act, root, 0, line);
    return line->start_position();
  }
  if (v) root->ensure_measured(v);
  const int with = forward ? 1 : 0;
  const int against = forward ? 0 : 1;
  if (pos.is_live() && pos.node->is_connected() && !is_caret_stop(v, pos)) {
    // A step against and back settles on a stop at the same place; at an edge, where the step
    // against fails, stepping back would pass a character. A step against that crossed only an
    // element's edge (the end of a span before the cut) passed nothing, and stepping back from it
    // would pass the character after the cut: the place it reached is kept then.
    const html::bookmark cut = pos;
    if (ctx.navigate(v, pos, against) && pos.node->is_text()) {
      html::bookmark back = pos;
      if (ctx.navigate(v, back, with) && (forward ? !(back > cut) : !(back < cut))) pos = back;
    }
    if (!is_caret_stop(v, pos)) {
      html::bookmark back = pos;
      if (ctx.navigate(v, back, 0)) {
        pos = back;
        pos.after = true;
      }
    }
  }
  if (pos.is_live() && !is_caret_stop(v, pos)) ctx.navigate(v, pos, 8);
  return pos;
}

html::bookmark delete_content_range(html::view* v, editing_ctx& ctx, action& act, html::bookmark start,
                                    html::bookmark end, bool forward) {
  if (start == end) return start;
  if (start > end) html::bookmark::swap(start, end);
  html::bookmark candidate = start;
  html::element* root = ctx.root();
  check(root != nullptr, "root");
  const html::bookmark root_start = before_form(root->start_position());
  const html::bookmark root_end = before_form(root->end_position());
  if (before_form(start) == root_start && before_form(end) == root_end) {
    if (root->child_count() > 0) delete_nodes_range::exec(v, ctx, act, root, 0, root->child_count());
    return normalize_caret_after_delete(v, ctx, act, candidate, !forward);
  }
  html::node* sn = start.node.ptr();
  html::node* en = end.node.ptr();
  if (sn != en) {
    html::node* common = html::node::common_ancestor(sn, en);
    if (!common || !common->is_element() || !common->is_inside(root, true)) return html::bookmark();
    tool::handle<html::element> j(as_element(common));
    html::element* k = sn->is_text() ? block_element(v, sn) : nullptr;
    html::element* l = en->is_text() ? block_element(v, en) : nullptr;
    if (k && l && j->is_inside(k, true) && j->is_inside(l, true)) {
      html::element* base = split_range_to_common(v, ctx, act, start, end, true);
      if (!base || !base->is_inside(root, true)) return html::bookmark();
      const int si = index_of(start), ei = index_of(end);
      if (si < ei) delete_nodes_range::exec(v, ctx, act, base, si, ei);
      candidate = merge_at(v, ctx, act, base, si, nullptr, forward);
    } else if (k && l && k->is_inside(root, true) && l->is_inside(j, false)) {
      // The end's block goes once its tail moved into the start's block, and the blocks it leaves
      // blank up to the common element: it must lie below that element (never the root or above).
      tool::handle<html::element> kh(k), lh(l);
      html::bookmark spare;
      bool split = false;
      split_node_path(v, ctx, act, end, l, true, split, &spare, false);
      split_node_path(v, ctx, act, start, k, false, split, &end, false);
      html::node_list tail;
      const int from = index_of(end);
      for (int i = from; i < l->child_count(); ++i) tail.push(tool::handle<html::node>(l->child(i)));
      if (!tail.is_empty()) delete_nodes_range::exec(v, ctx, act, l, from, l->child_count());
      delete_nodes_between(v, ctx, act, j, start, end);
      insert_nodes::exec(v, ctx, act, k, index_of(start), tail);
      tool::handle<html::element> gone_from(live_parent(l));
      if (live_parent(l)) delete_node::exec(v, ctx, act, l);
      while (gone_from && gone_from != j && gone_from->is_inside(j, false) && is_blank_element(gone_from) &&
             live_parent(gone_from)) {
        tool::handle<html::element> up(live_parent(gone_from));
        delete_node::exec(v, ctx, act, gone_from);
        gone_from = up;
      }
      k->reset_layout(v);
      candidate = merge_at(v, ctx, act, k, index_of(start), &spare, forward);
    } else {
      html::bookmark spare;
      bool split = false;
      split_node_path(v, ctx, act, end, j, end.after, split, &spare, false);
      split_node_path(v, ctx, act, start, j, start.after, split, &end, false);
      const int si = index_of(start), ei = index_of(end);
      if (si < ei) delete_nodes_range::exec(v, ctx, act, j, si, ei);
      j->reset_layout(v);
      candidate = merge_at(v, ctx, act, j, si, &spare, forward);
    }
  } else if (sn->is_text()) {
    const int len = as_text(sn)->length();
    const int si = index_of(start), ei = index_of(end);
    if (si <= 0 && ei >= len)
      candidate = remove_whole_node(v, ctx, act, sn);
    else
      candidate = delete_text_range::exec(v, ctx, act, sn, si, ei);
  } else if (sn->is_element()) {
    html::element* e = as_element(sn);
    const int si = index_of(start), ei = index_of(end);
    if (si <= 0 && ei >= e->child_count() && e != root)
      candidate = remove_whole_node(v, ctx, act, e);
    else if (si < ei && si < e->child_count())
      delete_nodes_range::exec(v, ctx, act, e, si, ei);
  }
  return normalize_caret_after_delete(v, ctx, act, candidate, !forward);
}

}  // namespace html::behavior
