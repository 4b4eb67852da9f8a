// Range cutting, wrapping and span removal. The searches over a range and the unwrapping walk
// are loops with explicit stacks, so a deep tree costs no call stack.
#include "html/behaviors/range_wrap.h"

#include <vector>

#include "html/dom/element.h"
#include "html/dom/invariant_error.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

// The element holding a position: its node when that is an element, else the node's parent.
html::element* containing_element(const html::bookmark& pos) {
  html::node* n = pos.node.ptr();
  if (!n) return nullptr;
  if (n->is_element()) return static_cast<html::element*>(n);
  html::element* p = n->parent();
  return p && !p->is_document() ? p : nullptr;
}

// The next node in document order inside `top` (children first), or null.
html::node* next_in(html::node* n, html::node* top) {
  if (html::node* c = n->first_child(); c && n->is_element()) return c;
  return html::node::next_after(n, top);
}

// The end of a child range as its after form: (e, j, before) with j > 0 is (e, j - 1, after).
void to_after_form(html::bookmark& end, html::element* base) {
  if (end.node.ptr() == base && !end.after && end.index() > 0) end = html::bookmark(base, end.index() - 1, true);
}

void refresh_root(html::view* v, editing_ctx& ctx) {
  if (v && ctx.root()) v->refresh_area(ctx.root(), {0, 0, -1, -1});
}

}  // namespace

bool span_filter::matches(const html::element* e) const {
  if (!e) return false;
  bool tag_ok = false;
  for (int t : tags)
    if (t == e->tag_id()) tag_ok = true;
  return tag_ok && (!attrs || e->attributes.matches(*attrs));
}

bool span_filter::covers(const html::node* n) const {
  if (!n) return false;
  auto* m = const_cast<html::node*>(n);
  html::element* e = m->is_element() ? static_cast<html::element*>(m) : m->parent();
  for (; e && !e->is_document(); e = e->parent()) {
    if (e == scope) return false;
    if (matches(e)) return true;
  }
  return false;
}

html::bookmark before_form(const html::bookmark& pos) {
  if (!pos.valid() || !pos.after) return pos;
  return html::bookmark(pos.node, pos.index() + 1, false);
}

html::element* split_range_to_common(html::view* v, editing_ctx& ctx, action& act, html::bookmark& start,
                                     html::bookmark& end, bool up) {
  if (start.valid() && start.node->parent()) start = before_form(start);
  if (end.valid() && end.node->parent()) end = before_form(end);
  if (start > end) html::bookmark::swap(start, end);
  html::element* root_s = ctx.block_at(v, start);
  html::element* root_e = ctx.block_at(v, end);
  check(root_s == root_e && root_e, "(root_s == root_e) && root_e");
  html::element* cs = containing_element(start);
  html::element* ce = containing_element(end);
  check(cs && ce, "(root_s == root_e) && root_e");
  html::element* base = html::element::common_ancestor(cs, ce);
  check(base != nullptr, "base->belongs_to(root_s, true)");
  // Going up splits the element around the range: an inline span may be, a paragraph or list item
  // must not (its halves would become two blocks).
  if (up && cs == ce && base == cs && base != root_s && base != ctx.root() && !base->is_block() &&
      !base->is_block_level(v))
    base = base->parent();
  check(base && base->is_inside(root_s, true), "base->belongs_to(root_s, true)");
  // The cut and the wrap stay inside the content: a block found above it (the element holding the
  // editor) must not be split or get the editor's element wrapped.
  check(ctx.root() && base->is_inside(ctx.root(), true), "base->belongs_to(root, true)");
  bool split = false;
  split_node_path(v, ctx, act, end, base, true, split, nullptr, false);
  split_node_path(v, ctx, act, start, base, false, split, &end, false);
  return base;
}

namespace {
template <typename Wrap>
bool wrap_with(html::view* v, editing_ctx& ctx, action& act, html::bookmark& start, html::bookmark& end, bool flush,
               Wrap wrap) {
  html::element* base = split_range_to_common(v, ctx, act, start, end, false);
  to_after_form(end, base);
  if (!(start.node.ptr() == base && end.node.ptr() == base && !start.after && end.after)) return false;
  refresh_root(v, ctx);
  base->reset_style();
  end = before_form(end);
  html::element* wrapper = wrap(base, start.index(), end.index());
  if (v && flush) v->flush_updates_now();
  start = wrapper->start_position();
  end = wrapper->end_position();
  return true;
}
}  // namespace

bool wrap_range_with_tag(html::view* v, editing_ctx& ctx, action& act, html::bookmark& start, html::bookmark& end,
                         int tag, const html::attribute_list& attrs, bool flush) {
  return wrap_with(v, ctx, act, start, end, flush, [&](html::element* base, int first, int last) {
    return wrap_nodes::exec_tag(v, ctx, act, base, first, last, tag, attrs);
  });
}

bool wrap_range(html::view* v, editing_ctx& ctx, action& act, html::bookmark& start, html::bookmark& end,
                html::element* wrapper) {
  return wrap_with(v, ctx, act, start, end, true, [&](html::element* base, int first, int last) {
    return wrap_nodes::exec(v, ctx, act, base, first, last, wrapper);
  });
}

void unwrap_matching(html::view* v, editing_ctx& ctx, action& act, html::element* e, html::bookmark& start,
                     html::bookmark& end, const span_filter& filter) {
  if (filter.matches(e) && live_parent(e)) {
    html::selection_range r = unwrap_element::exec(v, ctx, act, e);
    start = r.caret;
    end = r.anchor;
    return;
  }
  start = before_form(start);
  end = before_form(end);
  struct frame {
    tool::handle<html::element> element;
    int next;  // the child visited next, going down
    int low;
  };
  std::vector<frame> stack;
  // A stale index before the first child counts as the first child.
  stack.push_back({tool::handle<html::element>(e), end.index() - 1, start.index() < 0 ? 0 : start.index()});
  while (!stack.empty()) {
    frame& f = stack.back();
    if (f.next < f.low || f.next >= f.element->child_count()) {
      if (f.next >= f.element->child_count() && f.next >= f.low) {
        f.next = f.element->child_count() - 1;
        continue;
      }
      stack.pop_back();
      continue;
    }
    html::node* c = f.element->child(f.next--);
    if (!c || !c->is_element()) continue;
    auto* ce = static_cast<html::element*>(c);
    if (filter.matches(ce)) {
      const bool top = f.element.ptr() == e;
      const int kids = ce->child_count();
      unwrap_element::exec(v, ctx, act, ce);
      // The range of the top element grows by what the unwrapped child brought in.
      if (top) end = html::bookmark(e, end.index() + kids - 1, false);
      continue;
    }
    stack.push_back({tool::handle<html::element>(ce), ce->child_count() - 1, 0});
  }
}

bool remove_spans_in_range(html::view* v, editing_ctx& ctx, action& act, html::element* scope,
                           html::bookmark& start, html::bookmark& end, tool::slice<int> tags,
                           const html::attribute_list& attrs, bool flush) {
  span_filter filter{scope, tags, &attrs};
  html::bookmark s = start, e = end;
  bool searched_s = false, searched_e = false;
  const bool s_covered = filter.covers(s.node);
  const bool e_covered = filter.covers(e.node);
  if (!s_covered || !e_covered) {
    // The covered elements that start after s and end before e, in document order.
    html::node* top = scope ? static_cast<html::node*>(scope) : ctx.root();
    html::node* first = nullptr;
    html::node* last_end = nullptr;
    html::bookmark last_end_pos;
    // A covered element's descendants are covered too and end before it: the walk steps over
    // them, so a deep nest of spans costs one step.
    for (html::node* n = s.node; n && top;) {
      html::bookmark ns = n->start_position();
      if (ns.valid() && ns >= e) break;
      if (!n->is_element() || !filter.covers(n)) {
        n = next_in(n, top);
        continue;
      }
      html::bookmark ne = n->end_position();
      if (ns > s && !first) first = n;
      if (ne < e && (!last_end || ne > last_end_pos)) {
        last_end = n;
        last_end_pos = ne;
      }
      n = ns > s ? html::node::next_after(n, top) : next_in(n, top);
    }
    if (!s_covered && first) {
      s = first->start_position();
      searched_s = true;
    }
    if (!e_covered && last_end) {
      e = last_end_pos;
      searched_e = true;
    }
  }
  if ((!s_covered && !e_covered && !searched_s && !searched_e) || !(s < e)) return false;
  html::element* base = split_range_to_common(v, ctx, act, s, e, true);
  to_after_form(e, base);
  if (!(s.node.ptr() == base && e.node.ptr() == base && !s.after && e.after)) return false;
  refresh_root(v, ctx);
  base->reset_style();
  e = before_form(e);
  unwrap_matching(v, ctx, act, base, s, e, filter);
  if (!searched_s) start = s;
  if (!searched_e) end = e;
  if (v && flush) v->flush_updates_now();
  return true;
}

}  // namespace html::behavior
