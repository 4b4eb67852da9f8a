// The text and node atomic actions: each applies its change at once, links its record into the
// open action, and replays the change on the same node objects in undo and redo. A record is
// linked only once its change took place, so a failing check never leaves a record of a change
// that did not happen.
#include "html/behaviors/text_actions.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/invariant_error.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

html::text* as_text(html::node* n) { return static_cast<html::text*>(n); }

// The white-space values that keep characters as they stand.
constexpr int32_t white_space_pre = 2;
constexpr int32_t white_space_pre_wrap = 3;

// White space above U+00FF: the Unicode White_Space characters there.
bool is_unicode_space_above_latin1(char16_t c) {
  return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

template <typename Record>
tool::handle<Record> new_record() {
  return tool::handle<Record>(new Record());
}

tool::wchars units_of(const char_units& u) { return tool::wchars(u.head(), u.size()); }

// Nodes leave the tree as moves, never as removals: a removal unbinds the subtree (its flags,
// generated marks and behaviours go), and undo must bring back the same nodes as they were.

// The record linked into the action, the action holding it.
void link_record(action& act, atomic_action* a) { act.link(a); }

// The character index a position in a text names (index + after), clamped to the text: a stale or
// huge index counts as the nearest end.
int char_index_in(const html::bookmark& pos) {
  const int64_t at = int64_t(pos.index()) + (pos.after ? 1 : 0);
  const int64_t len = as_text(pos.node.ptr())->length();
  return int(at < 0 ? 0 : at > len ? len : at);
}

html::element* element_or_null(html::node* n) {
  return n && n->is_element() ? static_cast<html::element*>(n) : nullptr;
}

}  // namespace

// ---- Helpers

html::element* live_parent(const html::node* n) {
  if (!n) return nullptr;
  auto* m = const_cast<html::node*>(n);
  html::element* p = m->parent();
  if (!p || !m->is_connected()) return nullptr;
  int i = m->node_index();
  return p->child(i) == m ? p : nullptr;
}

int node_length(const html::node* n) {
  if (!n) return 0;
  auto* m = const_cast<html::node*>(n);
  if (m->is_text() || m->is_comment()) return as_text(m)->length();
  if (m->is_element()) return static_cast<html::element*>(m)->child_count();
  return 0;
}

void check(bool condition, const char* text) {
  if (!condition) throw html::invariant_error(text);
}

bool is_collapsing_text(html::view* v, const html::node* t) {
  html::element* p = t ? t->parent() : nullptr;
  if (!p || p->is_document()) return true;
  html::style* s = p->style(v, nullptr, 0);
  if (!s) return true;
  return s->white_space != white_space_pre && s->white_space != white_space_pre_wrap;
}

bool is_swallowed_space(char16_t c) {
  if (c < 0x100) return (c >= 9 && c <= 13) || c == 32 || c == 0x85 || c == nbsp;
  return is_unicode_space_above_latin1(c);
}

void update_element(html::view* v, html::element* e) {
  if (e) html::view::update(v, e, html::update_relayout);
}

void text_update(html::view* v, html::node* t, bool now) {
  html::element* p = t ? t->parent() : nullptr;
  if (!p || p->is_document()) return;
  p->reset_layout(v);
  update_element(v, p);
  if (now && v) v->flush_updates_now();
}

// ---- insert_text

bool insert_text::exec(html::view* v, editing_ctx& ctx, action& act, html::bookmark& pos, tool::wchars chars) {
  html::node* n = pos.node.ptr();
  if (!(n && n->is_text() && live_parent(n))) {
    html::element* p = live_parent(n);
    check(p != nullptr, "p");
    int at = n->node_index();
    if (pos.after) {
      if (html::node* next = n->next_sibling()) {
        pos = html::bookmark(next, 0, false);
      } else {
        tool::handle<html::node> t(new html::text(chars));
        insert_node::exec(v, ctx, act, p, at + 1, t);
        pos = t->end_position();
        return true;
      }
    } else if (html::node* prev = n->previous_sibling()) {
      pos = html::bookmark(prev, node_length(prev) - 1, true);
    } else {
      html::element* e = element_or_null(n);
      if (p->child_count() == 1 && e && e->tag_id() == html::tag::t_br) delete_node::exec(v, ctx, act, n);
      tool::handle<html::node> t(new html::text(chars));
      insert_node::exec(v, ctx, act, p, at, t);
      pos = t->end_position();
      return true;
    }
  }
  check(pos.valid(), "pos.valid()");
  check(pos.node->is_text(), "pos.node->is_text()");
  tool::handle<insert_text> r = new_record<insert_text>();
  r->node = pos.node;
  r->index = uint32_t(char_index_in(pos));
  link_record(act, r);
  check(r->extend(v, ctx, act, pos, chars), "r");
  return true;
}

bool insert_text::extend(html::view* v, editing_ctx& ctx, action& act, html::bookmark& pos, tool::wchars text) {
  check(pos.valid(), "bm.valid()");
  check(pos.node->is_text(), "bm.node->is_text()");
  const int at = char_index_in(pos);
  if (pos.node.ptr() != node.ptr() || int64_t(at) != int64_t(index) + int64_t(chars.size())) return false;
  check(node->parent() != nullptr && !node->parent()->is_document(), "n->parent");
  if (text.empty()) return true;
  as_text(node)->chars_.insert(at, text);
  chars.append(text.start, text.length);
  ctx.on_inserted(node, at, int(text.length));
  int last = at + int(text.length) - 1;
  if (is_collapsing_text(v, node)) normalize_spaces(v, ctx, act, node);
  text_update(v, node, false);
  pos = html::bookmark(node, last, true);
  return true;
}

void insert_text::undo(html::view* v, editing_ctx& ctx) {
  check(node->parent() != nullptr && !node->parent()->is_document(), "n->parent");
  as_text(node)->chars_.remove(index, chars.size());
  ctx.on_removed(node, int(index), int(chars.size()));
  html::bookmark caret = (index == 0 || as_text(node)->length() == 0) ? html::bookmark(node, 0, false)
                                                                        : html::bookmark(node, int(index) - 1, true);
  text_update(v, node, true);
  ctx.set_selection(v, caret, html::bookmark());
}

void insert_text::redo(html::view* v, editing_ctx& ctx) {
  check(node->parent() != nullptr && !node->parent()->is_document(), "n->parent");
  as_text(node)->chars_.insert(index, units_of(chars));
  ctx.on_inserted(node, int(index), int(chars.size()));
  text_update(v, node, true);
  ctx.set_selection(v, html::bookmark(node, int(index + chars.size()) - 1, true), html::bookmark());
}

// ---- replace_text

bool replace_text::exec(html::view* v, editing_ctx&, action& act, html::node* t, tool::wchars text) {
  check(t != nullptr, "pt");
  check(t->is_text(), "pt->is_text()");
  tool::handle<replace_text> r = new_record<replace_text>();
  r->node = t;
  tool::wchars old = as_text(t)->chars_.as_slice();
  r->chars.append(old.start, old.length);
  as_text(t)->chars_.assign(text);
  link_record(act, r);
  text_update(v, t, false);
  return true;
}

void replace_text::exchange(html::view* v) {
  check(node->parent() != nullptr && !node->parent()->is_document(), "n->parent");
  char_units now;
  tool::wchars cur = as_text(node)->chars_.as_slice();
  now.append(cur.start, cur.length);
  as_text(node)->chars_.assign(units_of(chars));
  chars = now;
  text_update(v, node, false);
}

// ---- normalize_spaces

bool normalize_space_chars(char_units& s, bool first, bool last) {
  const ptrdiff_t n = ptrdiff_t(s.size());
  if (n == 0) return false;
  auto blank = [](char16_t c) { return html::is_space_char(c); };
  bool changed = false;
  auto put = [&](ptrdiff_t i, char16_t c) {
    if (s[size_t(i)] != c) {
      s[size_t(i)] = c;
      changed = true;
    }
  };
  for (ptrdiff_t i = 1; i <= n - 2; ++i)
    if (blank(s[size_t(i)]) && blank(s[size_t(i - 1)])) put(i, nbsp);
  if (blank(s[size_t(n - 1)]) && last) put(n - 1, nbsp);
  if (blank(s[0]) && first) put(0, nbsp);
  for (ptrdiff_t i = 1; i <= n - 2; ++i)
    if (s[size_t(i)] == nbsp && !blank(s[size_t(i - 1)])) put(i, char16_t(32));
  if (!changed) {
    if (s[size_t(n - 1)] == nbsp && !last) put(n - 1, char16_t(32));
    if (s[0] == nbsp && !first) put(0, char16_t(32));
  }
  return changed;
}

bool normalize_spaces(html::view* v, editing_ctx& ctx, action& act, html::node* t) {
  if (!t || !t->is_text()) return true;
  html::element* tb = t->text_block_container();
  html::element* p = t->parent();
  bool first = tb && p == tb && tb->first_child() == t;
  bool last = tb && p == tb && tb->last_child() == t;
  char_units s;
  tool::wchars cur = as_text(t)->chars_.as_slice();
  s.append(cur.start, cur.length);
  if (normalize_space_chars(s, first, last)) replace_text::exec(v, ctx, act, t, units_of(s));
  return true;
}

// ---- insert_node, insert_nodes

bool insert_node::exec(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int index, html::node* n) {
  check(parent != nullptr, "pel");
  check(n && !parent->is_inside(n, true), "!parent->is_inside(n)");
  // A node is inserted from nowhere: a move out of another place would go unrecorded.
  check(!live_parent(n), "!n->parent");
  tool::handle<insert_node> r = new_record<insert_node>();
  r->parent = parent;
  r->index = uint32_t(index < 0 ? 0 : index);
  r->node = n;
  check(parent->insert(int(r->index), n, v), "parent->insert(n)");
  link_record(act, r);
  ctx.on_inserted(parent, n->node_index(), 1);
  return true;
}

void insert_node::undo(html::view* v, editing_ctx& ctx) {
  check(live_parent(node) == parent.ptr(), "n->parent");
  int at = node->node_index();
  node->detach(false, v);
  ctx.on_removed(parent, at, 1);
}

void insert_node::redo(html::view* v, editing_ctx& ctx) {
  check(!parent->is_inside(node, true), "!parent->is_inside(n)");
  check(!live_parent(node), "!n->parent");
  check(parent->insert(int(index), node, v), "parent->insert(n)");
  ctx.on_inserted(parent, int(index), 1);
}

namespace {
// Inserts the nodes at the index after checking that each is out of the tree and none holds the
// parent.
void insert_all(html::view* v, html::element* parent, int index, const html::node_list& nodes) {
  for (const tool::handle<html::node>& n : nodes) {
    check(n && !parent->is_inside(n, true), "!parent->is_inside(n)");
    check(!live_parent(n), "!n->parent");
  }
  html::node_list copy;
  for (const tool::handle<html::node>& n : nodes) copy.push(n);
  int count = parent->child_count();
  check(parent->insert_nodes(index < 0 ? 0 : index > count ? count : index, copy, v), "parent->insert(n)");
}

// Detaches the nodes, the last first, as removals.
void detach_all(html::view* v, html::element* parent, const html::node_list& nodes) {
  for (const tool::handle<html::node>& n : nodes) check(live_parent(n) == parent, "n->parent");
  for (ptrdiff_t i = ptrdiff_t(nodes.size()) - 1; i >= 0; --i) nodes[size_t(i)]->detach(false, v);
}
}  // namespace

insert_nodes* insert_nodes::record(editing_ctx&, action& act, html::element* parent, int index,
                                   const html::node_list& nodes) {
  tool::handle<insert_nodes> r = new_record<insert_nodes>();
  r->parent = parent;
  r->index = uint32_t(index < 0 ? 0 : index);
  for (const tool::handle<html::node>& n : nodes) r->nodes.push(n);
  link_record(act, r);
  return r;
}

insert_nodes* insert_nodes::exec(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int index,
                                 const html::node_list& nodes) {
  check(parent != nullptr, "pel");
  int count = parent->child_count();
  int at = index < 0 ? 0 : index > count ? count : index;
  insert_all(v, parent, at, nodes);
  insert_nodes* r = record(ctx, act, parent, at, nodes);
  ctx.on_inserted(parent, at, int(nodes.size()));
  return r;
}

void insert_nodes::undo(html::view* v, editing_ctx& ctx) {
  detach_all(v, parent, nodes);
  ctx.on_removed(parent, int(index), int(nodes.size()));
}

void insert_nodes::redo(html::view* v, editing_ctx& ctx) {
  insert_all(v, parent, int(index), nodes);
  ctx.on_inserted(parent, int(index), int(nodes.size()));
}

// ---- delete_text_range

html::bookmark delete_text_range::exec(html::view* v, editing_ctx& ctx, action& act, html::node* t, int start, int end) {
  check(t && t->is_text(), "pt->is_text()");
  int len = as_text(t)->length();
  if (end < 0 || end > len) end = len;
  if (start < 0) start = 0;
  if (start >= end) return t->end_position();
  tool::handle<delete_text_range> r = new_record<delete_text_range>();
  r->node = t;
  r->start = uint32_t(start);
  r->end = uint32_t(end);
  tool::wchars cur = as_text(t)->chars_.as_slice().sub(size_t(start), size_t(end - start));
  r->chars.append(cur.start, cur.length);
  as_text(t)->chars_.remove(start, size_t(end - start));
  link_record(act, r);
  ctx.on_removed(t, start, end - start);
  if (is_collapsing_text(v, t)) normalize_spaces(v, ctx, act, t);
  text_update(v, t, false);
  int now = as_text(t)->length();
  return start < now ? html::bookmark(t, start, false) : html::bookmark(t, now - 1, true);
}

void delete_text_range::undo(html::view* v, editing_ctx& ctx) {
  as_text(node)->chars_.insert(start, units_of(chars));
  ctx.on_inserted(node, int(start), int(chars.size()));
  text_update(v, node, false);
}

void delete_text_range::redo(html::view* v, editing_ctx& ctx) {
  as_text(node)->chars_.remove(start, end - start);
  ctx.on_removed(node, int(start), int(end - start));
  text_update(v, node, false);
}

// ---- delete_nodes_range

html::bookmark delete_nodes_range::exec(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int start,
                                        int end) {
  check(parent != nullptr, "pel");
  int count = parent->child_count();
  if (start < 0) start = 0;
  if (end > count) end = count;
  check(start < end, "r");
  tool::handle<delete_nodes_range> r = new_record<delete_nodes_range>();
  r->parent = parent;
  r->start = uint32_t(start);
  r->end = uint32_t(end);
  for (int i = start; i < end; ++i) r->nodes.push(tool::handle<html::node>(parent->child(i)));
  for (int i = start; i < end; ++i) parent->child(start)->detach(false, v);
  link_record(act, r);
  ctx.on_removed(parent, start, end - start);
  return html::bookmark(parent, start, false);
}

void delete_nodes_range::undo(html::view* v, editing_ctx& ctx) {
  insert_all(v, parent, int(start), nodes);
  ctx.on_inserted(parent, int(start), int(nodes.size()));
}

void delete_nodes_range::redo(html::view* v, editing_ctx& ctx) {
  detach_all(v, parent, nodes);
  ctx.on_removed(parent, int(start), int(nodes.size()));
}

// ---- delete_node

html::bookmark delete_node::exec(html::view* v, editing_ctx& ctx, action& act, html::node* n) {
  html::element* p = live_parent(n);
  check(p != nullptr, "pn->parent");
  tool::handle<delete_node> r = new_record<delete_node>();
  r->node = n;
  r->parent = p;
  int t = n->node_index();
  r->index = uint32_t(t);
  n->detach(false, v);
  link_record(act, r);
  ctx.on_removed(p, t, 1);
  int c = p->child_count();
  if (t > 0 && t < c && p->child(t - 1)->is_text() && p->child(t)->is_text()) {
    html::node* left = p->child(t - 1);
    r->joined = p->child(t);
    r->join_index = left->merge_next(v);
    return html::bookmark(left, r->join_index, false);
  }
  if (t > 0 && t == c && p->child(t - 1)->is_text()) return p->child(t - 1)->end_position();
  if (t == 0 && c > 0 && p->child(0)->is_text()) return p->child(0)->start_position();
  return html::bookmark(p, t, false);
}

void delete_node::undo(html::view* v, editing_ctx& ctx) {
  check(!parent->is_inside(node, true), "!parent->is_inside(n)");
  if (join_index != no_join) {
    html::node* left = parent->child(int(index) - 1);
    check(left && left->is_text() && joined && !live_parent(joined), "pt->is_text()");
    tool::wchars all = as_text(left)->chars_.as_slice();
    check(join_index >= 0 && size_t(join_index) <= all.length, "nn && nn->is_text()");
    as_text(joined)->chars_.assign(all.sub(size_t(join_index)));
    as_text(left)->chars_.remove(join_index, all.length - size_t(join_index));
    check(parent->insert(int(index), joined, v), "parent->insert(n)");
    text_update(v, left, false);
  }
  check(!live_parent(node), "!n->parent");
  check(parent->insert(int(index), node, v), "parent->insert(n)");
  ctx.on_inserted(parent, int(index), 1);
}

void delete_node::redo(html::view* v, editing_ctx& ctx) {
  check(live_parent(node) == parent.ptr(), "n->parent");
  node->detach(false, v);
  ctx.on_removed(parent, int(index), 1);
  if (join_index != no_join) {
    html::node* left = parent->child(int(index) - 1);
    check(left && left->is_text(), "pt->is_text()");
    left->merge_next(v);
  }
}

// ---- Delete and Backspace

void remove_char::undo(html::view* v, editing_ctx& ctx) {
  html::text* t = as_text(node);
  if (nbsp_injected) t->chars_.remove(index, 1);
  t->chars_.insert(index, units_of(chars));
  ctx.on_inserted(node, index, int(chars.size()));
  text_update(v, node, false);
}

void remove_char::redo(html::view* v, editing_ctx& ctx) {
  html::text* t = as_text(node);
  t->chars_.remove(index, chars.size());
  if (nbsp_injected) t->chars_.insert(index, tool::wchars(&nbsp, 1));
  ctx.on_removed(node, index, int(chars.size()));
  text_update(v, node, false);
}

namespace {

bool valid_char_range(html::node* t, int start, int end) {
  return t && t->is_text() && 0 <= start && start < end && end <= as_text(t)->length();
}

// Removes [start, end) from the text, puts an NBSP at start when asked, relayouts.
void cut_chars(html::view* v, editing_ctx& ctx, html::node* t, int start, int end, bool inject, char_units& out,
               bool prepend) {
  tool::wchars cut = as_text(t)->chars_.as_slice().sub(size_t(start), size_t(end - start));
  if (prepend) {
    char_units joined;
    joined.append(cut.start, cut.length);
    joined.append(out.head(), out.size());
    out = joined;
  } else {
    out.append(cut.start, cut.length);
  }
  as_text(t)->chars_.remove(start, size_t(end - start));
  if (inject) as_text(t)->chars_.insert(start, tool::wchars(&nbsp, 1));
  ctx.on_removed(t, start, end - start);
  text_update(v, t, false);
}

html::bookmark forward_result(html::node* t, int start) {
  return start < as_text(t)->length() ? html::bookmark(t, start, false) : t->end_position();
}

}  // namespace

html::bookmark remove_char_forward::exec(html::view* v, editing_ctx& ctx, action& act, html::node* t, int start, int end) {
  if (!valid_char_range(t, start, end)) return html::bookmark();
  int len = as_text(t)->length();
  if (start == 0 && end >= len) return remove_emptied_node(v, ctx, act, t, false);
  tool::handle<remove_char_forward> r = new_record<remove_char_forward>();
  r->node = t;
  if (is_collapsing_text(v, t))
    while (end < len && is_swallowed_space(as_text(t)->chars_.at(end))) {
      ++end;
      r->nbsp_injected = 1;
    }
  r->index = start;
  cut_chars(v, ctx, t, start, end, r->nbsp_injected, r->chars, false);
  link_record(act, r);
  return forward_result(t, start);
}

bool remove_char_forward::can_extend(html::node* t, int start, int end) const {
  return t == node.ptr() && end - start == 1 && start == index && !nbsp_injected;
}

bool remove_char_forward::extend(html::view* v, editing_ctx& ctx, html::node* t, int start, int end,
                                 html::bookmark& pos) {
  if (!valid_char_range(t, start, end) || t != node.ptr() || start != index) return false;
  int len = as_text(t)->length();
  if (start == 0 && end >= len) return false;
  check(!nbsp_injected, "!nbsp_injection");
  if (is_collapsing_text(v, t))
    while (end < len && is_swallowed_space(as_text(t)->chars_.at(end))) {
      ++end;
      nbsp_injected = 1;
    }
  cut_chars(v, ctx, t, start, end, nbsp_injected, chars, false);
  pos = forward_result(t, start);
  return true;
}

html::bookmark remove_char_backward::exec(html::view* v, editing_ctx& ctx, action& act, html::node* t, int start,
                                          int end) {
  if (!valid_char_range(t, start, end)) return html::bookmark();
  int len = as_text(t)->length();
  if (start == 0 && end >= len) return remove_emptied_node(v, ctx, act, t, true);
  tool::handle<remove_char_backward> r = new_record<remove_char_backward>();
  r->node = t;
  if (is_collapsing_text(v, t))
    while (start > 0 && is_swallowed_space(as_text(t)->chars_.at(start - 1))) {
      --start;
      r->nbsp_injected = 1;
    }
  r->index = start;
  cut_chars(v, ctx, t, start, end, r->nbsp_injected, r->chars, false);
  link_record(act, r);
  return html::bookmark(t, start, r->nbsp_injected != 0);
}

bool remove_char_backward::can_extend(html::node* t, int start, int end) const {
  return t == node.ptr() && end - start == 1 && end == index && !nbsp_injected;
}

bool remove_char_backward::extend(html::view* v, editing_ctx& ctx, html::node* t, int start, int end,
                                  html::bookmark& pos) {
  if (!valid_char_range(t, start, end) || t != node.ptr() || end != index) return false;
  int len = as_text(t)->length();
  if (start == 0 && end >= len) return false;
  check(!nbsp_injected, "!nbsp_injection");
  if (is_collapsing_text(v, t))
    while (start > 0 && is_swallowed_space(as_text(t)->chars_.at(start - 1))) {
      --start;
      nbsp_injected = 1;
    }
  index = start;
  cut_chars(v, ctx, t, start, end, nbsp_injected, chars, true);
  pos = html::bookmark(t, start, nbsp_injected != 0);
  return true;
}

// ---- Emptied texts

bool is_blank_element(html::element* e) {
  int n = e->child_count();
  for (int i = 0; i < n; ++i) {
    html::node* c = e->child(i);
    if (c->is_comment()) continue;
    if (c->is_text() && html::is_space_text(as_text(c)->chars_.as_slice())) continue;
    if (html::element* ce = element_or_null(c); ce && ce->tag_id() == html::tag::t_br) continue;
    return false;
  }
  return true;
}

namespace {
bool is_block_display(html::view* v, html::element* e) { return e->is_block_level(v); }
bool must_stay(html::view* v, html::element* e) {
  int t = e->tag_id();
  return t == html::tag::t_html || t == html::tag::t_body || t == html::tag::t_fieldset || e->is_bfc_root(v);
}
}  // namespace

html::bookmark remove_emptied_node(html::view* v, editing_ctx& ctx, action& act, html::node* t, bool backward) {
  tool::handle<html::node> current(t);
  html::bookmark candidate;
  html::element* root = ctx.root();
  while (current.ptr() != root) {
    tool::handle<html::element> p(live_parent(current));
    check(p != nullptr, "p");
    if (backward) {
      html::node* prev = current->previous_sibling();
      candidate = prev ? prev->end_position() : html::bookmark(p, 0, false);
    } else {
      html::node* next = current->next_sibling();
      candidate = next ? html::bookmark(next, 0, false) : html::bookmark(p, 0, false);
    }
    delete_node::exec(v, ctx, act, current);
    if (!is_blank_element(p)) break;
    if (is_block_display(v, p)) {
      tool::handle<html::node> empty(new html::text());
      insert_node::exec(v, ctx, act, p, p->child_count(), empty);
      return p->start_position();
    }
    if (must_stay(v, p)) return p->start_position();
    current = tool::handle<html::node>(p.ptr());
  }
  if (candidate.valid() && candidate.node->is_text()) normalize_spaces(v, ctx, act, candidate.node);
  return candidate;
}

}  // namespace html::behavior
