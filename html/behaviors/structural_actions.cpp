// The structural atomic actions: splits and the cut up to an ancestor, wrapping, unwrapping,
// retagging and attribute changes. Each links its record once its change took place; undo and
// redo move the same node objects (a split's right part included) back and forth.
#include "html/behaviors/structural_actions.h"

#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

html::text* as_text(html::node* n) { return static_cast<html::text*>(n); }
html::element* as_element(html::node* n) { return static_cast<html::element*>(n); }

// The children [from, to) of an element, in order.
html::node_list children_between(html::element* e, int from, int to) {
  html::node_list out;
  for (int i = from; i < to; ++i) out.push(tool::handle<html::node>(e->child(i)));
  return out;
}

// A list of its own: the tree's inserts consume their list, which must not share storage with a
// record's list.
html::node_list fresh_copy(const html::node_list& nodes) {
  html::node_list out;
  for (const tool::handle<html::node>& n : nodes) out.push(n);
  return out;
}

// Detaches the nodes as moves, the last first.
void detach_moving(const html::node_list& nodes) {
  for (ptrdiff_t i = ptrdiff_t(nodes.size()) - 1; i >= 0; --i) nodes[size_t(i)]->detach(false, nullptr);
}

void post_content_changed(html::view* v, html::element* e) {
  if (!v) return;
  html::event_behavior evt(e, e, html::CONTENT_CHANGED, 4);
  v->queue_event(evt, false);
}

}  // namespace

// ---- split_node

tool::handle<html::node> split_node::exec(html::view* v, editing_ctx& ctx, action& act, html::node* n, int index,
                                          bool force) {
  html::element* p = live_parent(n);
  if (!p) return nullptr;
  tool::handle<html::node> right = n->split(v, index, force);
  if (!right) return nullptr;
  tool::handle<split_node> r(new split_node());
  r->index = uint32_t(index < 0 ? 0 : index);
  r->node = n;
  r->right = right;
  act.link(r);
  ctx.on_inserted(p, n->node_index() + 1, 1);
  return right;
}

// Joins the right part back by identity (its characters or children go to the left part), so a
// right part the tree made of another tag (a split synthetic element becomes a P) joins too.
void split_node::undo(html::view* v, editing_ctx& ctx) {
  html::element* p = live_parent(node);
  check(p != nullptr, "n->parent");
  check(node->next_sibling() == right.ptr(), node->is_text() ? "nn && nn->is_text()" : "nn && nn->is_element()");
  const int at = right->node_index();
  if (!node->is_element()) {  // a text or a comment: both keep characters
    check(!right->is_element(), "nn && nn->is_text()");
    as_text(node)->chars_.append(as_text(right)->chars_.as_slice());
    as_text(right)->chars_.assign(tool::wchars());
    text_update(v, node, false);
  } else {
    check(node->is_element() && right->is_element(), "nn && nn->is_element()");
    html::element* r = as_element(right);
    html::node_list moved = children_between(r, 0, r->child_count());
    detach_moving(moved);
    as_element(node)->append_nodes(moved, v);
  }
  right->detach(false, v);
  ctx.on_removed(p, at, 1);
}

void split_node::redo(html::view* v, editing_ctx& ctx) {
  html::element* p = live_parent(node);
  check(p != nullptr, "n->parent");
  check(!live_parent(right) && !right->is_inside(node, true) && !p->is_inside(right, true), "!parent->is_inside(n)");
  int len = node_length(node);
  int at = int(index) > len ? len : int(index);
  if (!node->is_element()) {
    check(!right->is_element(), "nn && nn->is_text()");
    as_text(right)->chars_.assign(as_text(node)->chars_.as_slice().sub(size_t(at)));
    as_text(node)->chars_.remove(at, size_t(len - at));
    text_update(v, node, false);
  } else {
    check(right->is_element() && node->is_element(), "pn && pn->is_element()");
    html::element* left = as_element(node);
    html::node_list moved = children_between(left, at, len);
    detach_moving(moved);
    as_element(right)->append_nodes(moved, nullptr);
    left->reset_layout(nullptr);
  }
  check(p->insert(node->node_index() + 1, right, v), "parent->insert(n)");
  ctx.on_inserted(p, right->node_index(), 1);
}

// ---- Cutting up to an ancestor

tool::handle<html::node> split_node_path(html::view* v, editing_ctx& ctx, action& act, html::bookmark& pos,
                                         html::element* limit, bool after, bool& split_happened,
                                         html::bookmark* second, bool force) {
  check(pos.valid() && limit && pos.node->is_inside(limit, true), "limit->contains(pos.node)");
  bool deepest = true;
  for (;;) {
    html::node* n = pos.node.ptr();
    if (n == limit) return nullptr;
    tool::handle<html::element> parent(live_parent(n));
    check(parent != nullptr, "pn->parent");
    const int split_at = pos.index() + (pos.after ? 1 : 0);
    tool::handle<html::node> right = split_node::exec(v, ctx, act, n, split_at, force && deepest);
    deepest = false;
    if (right) {
      split_happened = true;
      if (second && second->valid()) {
        const int second_at = second->index() + (second->after ? 1 : 0);
        if (second->node.ptr() == n && second_at >= split_at)
          *second = html::bookmark(right, second_at - split_at, false);
        else if (second->node.ptr() == parent.ptr() && !after)
          *second = html::bookmark(parent, second->index() + 1, second->after);
      }
      pos = after ? html::bookmark(parent, n->node_index(), true) : html::bookmark(parent, right->node_index(), false);
      if (parent.ptr() == limit) return right;
      continue;
    }
    const int len = node_length(n);
    if (split_at <= 0)
      pos = html::bookmark(parent, n->node_index(), false);
    else if (split_at >= len)
      pos = html::bookmark(parent, n->node_index(), true);
    else
      pos = html::bookmark(parent, n->node_index(), after);
  }
}

tool::handle<html::element> split_element_at(html::view* v, editing_ctx& ctx, action& act, html::bookmark& pos,
                                             html::element* e, bool& split_happened, html::bookmark* second) {
  html::element* limit = e ? live_parent(e) : nullptr;
  check(limit != nullptr, "pn && pn->is_element()");
  tool::handle<html::node> r = split_node_path(v, ctx, act, pos, limit, false, split_happened, second, false);
  check(r && r->is_element(), "pn && pn->is_element()");
  return tool::handle<html::element>(as_element(r));
}

// ---- wrap_nodes

void wrap_nodes::apply(html::view* v) {
  parent->reset_style();
  int count = parent->child_count();
  int from = int(first) > count ? count : int(first);
  int to = end > count ? count : end < from ? from : end;
  check(!parent->is_inside(wrapper, true), "!parent->is_inside(n)");
  html::node_list moved = children_between(parent, from, to);
  for (const tool::handle<html::node>& n : moved) check(!wrapper->is_inside(n, true), "!parent->is_inside(n)");
  detach_moving(moved);
  for (const tool::handle<html::node>& n : moved) wrapper->append(n, nullptr);
  check(parent->insert(from, wrapper, v), "parent->insert(n)");
  update_element(v, wrapper);
  update_element(v, parent);
}

html::element* wrap_nodes::exec(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int first,
                                int end, html::element* wrapper) {
  check(parent && wrapper, "pel");
  tool::handle<wrap_nodes> r(new wrap_nodes());
  r->first = uint32_t(first < 0 ? 0 : first);
  r->end = end;
  r->parent = parent;
  r->wrapper = wrapper;
  r->apply(v);
  act.link(r);
  ctx.on_inserted(parent, int(r->first), 1);
  return wrapper;
}

html::element* wrap_nodes::exec_tag(html::view* v, editing_ctx& ctx, action& act, html::element* parent, int first,
                                    int end, int tag, const html::attribute_list& attrs) {
  tool::handle<html::element> wrapper(new html::element(uint32_t(tag)));
  wrapper->attributes.assign(attrs);
  return exec(v, ctx, act, parent, first, end, wrapper);
}

void wrap_nodes::undo(html::view* v, editing_ctx& ctx) {
  check(live_parent(wrapper) == parent.ptr(), "n->parent");
  html::node_list kids = children_between(wrapper, 0, wrapper->child_count());
  wrapper->detach(false, v);
  detach_moving(kids);
  int count = parent->child_count();
  check(parent->insert_nodes(int(first) > count ? count : int(first), kids, v), "parent->insert(n)");
  ctx.on_removed(parent, int(first), 1);
}

void wrap_nodes::redo(html::view* v, editing_ctx& ctx) {
  check(!live_parent(wrapper), "!wrapper->parent");
  apply(v);
  ctx.on_inserted(parent, int(first), 1);
}

// ---- unwrap_element

void unwrap_element::apply(html::view* v) {
  for (const tool::handle<html::node>& c : children) check(live_parent(c) == element.ptr(), "n->parent");
  element->clear_children(nullptr);
  element->detach(false, nullptr);
  html::node_list copy = fresh_copy(children);
  int count = parent->child_count();
  check(parent->insert_nodes(int(index) > count ? count : int(index), copy, nullptr), "parent->insert(n)");
  update_element(v, parent);
}

html::selection_range unwrap_element::exec(html::view* v, editing_ctx& ctx, action& act, html::element* e) {
  html::element* p = live_parent(e);
  check(p != nullptr, "pn->parent");
  tool::handle<unwrap_element> r(new unwrap_element());
  int at = e->node_index();
  r->index = uint32_t(at < 0 ? 0 : at);
  r->parent = p;
  r->element = e;
  r->children = children_between(e, 0, e->child_count());
  r->apply(v);
  act.link(r);
  ctx.on_removed(p, int(r->index), 1);
  ctx.on_inserted(p, int(r->index), int(r->children.size()));
  if (r->children.is_empty()) {
    html::bookmark place(p, int(r->index), false);
    return html::selection_range(place, place);
  }
  return html::selection_range(r->children.first()->start_position(), r->children.last()->end_position());
}

void unwrap_element::undo(html::view* v, editing_ctx& ctx) {
  for (const tool::handle<html::node>& c : children) check(live_parent(c) == parent.ptr(), "n->parent");
  check(!live_parent(element) && !element->is_inside(parent, true), "!parent->is_inside(n)");
  detach_moving(children);
  check(parent->insert(int(index), element, v), "parent->insert(n)");
  html::node_list copy = fresh_copy(children);
  check(element->insert_nodes(0, copy, v), "parent->insert(n)");
  update_element(v, parent);
  ctx.on_inserted(parent, int(index), 1);
}

void unwrap_element::redo(html::view* v, editing_ctx& ctx) {
  check(live_parent(element) == parent.ptr(), "n->parent");
  apply(v);
  ctx.on_inserted(parent, int(index), int(children.size()));
}

// ---- morph_element

void morph_element::set_tag(html::view* v, int32_t tag) {
  element->tag = uint32_t(tag);
  element->reset_layout(v);
  if (v) v->refresh_area(element, {0, 0, -1, -1});
  post_content_changed(v, element);
  update_element(v, element);
}

bool morph_element::exec(html::view* v, editing_ctx& ctx, action& act, html::element* e, int tag) {
  check(e != nullptr, "pel");
  tool::handle<morph_element> r(new morph_element());
  r->element = e;
  r->old_tag = e->tag_id();
  r->new_tag = tag;
  act.link(r);
  e->tag = uint32_t(tag);
  e->reset_layout(v);
  if (v) v->refresh_area(e, {0, 0, -1, -1});
  if (tag == html::tag::t_p) {
    for (html::element* c = e->last_element_child(); c;) {
      html::element* before = c->previous_element_sibling();
      const int32_t kind = html::tag::type_of(c->tag_id());
      if (kind != html::tag::type_replaced && kind != html::tag::type_inline && kind != html::tag::type_hidden) {
        html::element* p = live_parent(e);
        check(p != nullptr, "pn->parent");
        tool::handle<html::element> moving(c);
        delete_node::exec(v, ctx, act, moving);
        insert_node::exec(v, ctx, act, p, e->node_index() + 1, moving);
      }
      c = before;
    }
  }
  post_content_changed(v, e);
  update_element(v, e);
  return true;
}

// ---- Attributes

change_attr* change_attr::begin(action& act, html::element* e, tool::chars name) {
  check(e != nullptr, "pel");
  tool::handle<change_attr> r(new change_attr());
  r->element = e;
  r->attr_name = tool::string(name);
  r->had_old = e->attributes.get_to(html::attribute_name_id(name), r->old_value) ? 1 : 0;
  act.link(r);
  return r;
}

bool change_attr::exec(html::view* v, editing_ctx&, action& act, html::element* e, tool::chars name,
                       const tool::wstring& value) {
  change_attr* r = begin(act, e, name);
  r->has_new = 1;
  r->new_value = value;
  e->attributes.set(html::attribute_name_id(name), value);
  update_element(v, e);
  return true;
}

bool change_attr::exec_remove(html::view* v, editing_ctx&, action& act, html::element* e, tool::chars name) {
  change_attr* r = begin(act, e, name);
  r->has_new = 0;
  e->attributes.remove(html::attribute_name_id(name));
  update_element(v, e);
  return true;
}

void change_attr::undo(html::view* v, editing_ctx&) {
  int32_t id = html::attribute_name_id(attr_name.view());
  if (had_old)
    element->attributes.set(id, old_value);
  else
    element->attributes.remove(id);
  update_element(v, element);
}

void change_attr::redo(html::view* v, editing_ctx&) {
  int32_t id = html::attribute_name_id(attr_name.view());
  if (has_new)
    element->attributes.set(id, new_value);
  else
    element->attributes.remove(id);
  update_element(v, element);
}

bool attributes_changed::exec(html::view* v, editing_ctx&, action& act, html::element* e,
                              const html::attribute_list& now) {
  check(e != nullptr, "pel");
  tool::handle<attributes_changed> r(new attributes_changed());
  r->element = e;
  r->attrs_before.assign(e->attributes);
  r->attrs_after.assign(now);
  e->attributes.assign(now);
  act.link(r);
  update_element(v, e);
  return true;
}

void attributes_changed::undo(html::view* v, editing_ctx&) {
  element->attributes.assign(attrs_before);
  update_element(v, element);
}

void attributes_changed::redo(html::view* v, editing_ctx&) {
  element->attributes.assign(attrs_after);
  update_element(v, element);
}

}  // namespace html::behavior
