// The morph engine in its two variants, description to element and element to element. Both walk
// the children of an element with one cursor over the element and one over the description (or
// source element): a node that can stand for the item is patched in place, a later node that can
// is moved forward, a node standing for a later item gets the new one inserted before it, two
// text nodes get their characters changed, anything else is replaced. Every step advances a
// cursor or removes a node, so a morph whose options decline everything ends, unchanged.
//
// Options may run script between patches. Each level keeps the child list it left its element
// with and compares it after every offer and every call that may run script; when the list (or
// the offered node) is no longer where the engine left it, that level stops and the morph goes on
// above it. Nodes are held while they are offered.
#include "vks/bindings/tree_morph.h"

#include <vector>

#include "html/dom/attribute_list.h"
#include "html/dom/element.h"
#include "html/dom/morph_options.h"
#include "html/view/ctl.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/xjson.h"
#include "vks/bindings/binding_utils.h"
#include "vks/bindings/element_descriptions.h"
#include "vks/bindings/tree_checks.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vectors.h"

namespace vks {

namespace {

using node_handle = tool::handle<html::node>;

value tuple_item(value t, uint32_t i) { return i < tuple_count(t) ? tuple_items(t)[i] : NULL_VALUE; }

html::element* as_element(html::node* n) { return n && n->is_element() ? static_cast<html::element*>(n) : nullptr; }

// The parent of a node while the node is one of its children (a detached node keeps a weak link
// to the document it left, which is no parent here).
html::element* attached_parent(html::node* n) { return n && n->is_connected() ? n->parent() : nullptr; }

bool inside_root(const morph_context& c, html::node* n) {
  for (html::node* at = n; at; at = attached_parent(at))
    if (at == c.root.ptr()) return true;
  return false;
}

// A free node: one the engine built, or one a callback left alone.
bool is_free(html::node* n) { return attached_parent(n) == nullptr; }

// One more level of elements being reconciled; the native stack and the level count are checked.
class level_scope {
 public:
  explicit level_scope(morph_context& c) : c(c) {
    if (++c.depth > tool::xjson::max_depth) {
      --c.depth;
      c.vm->throw_error(err_text, "description too deep");
    }
    c.vm->check_native_stack();
  }
  ~level_scope() { --c.depth; }
  level_scope(const level_scope&) = delete;
  level_scope& operator=(const level_scope&) = delete;

 private:
  morph_context& c;
};

// The view's deferred-change bracket around the changes of one element: its children are
// re-indexed and it is relaid out once, when the bracket closes.
class change_bracket {
 public:
  explicit change_bracket(html::element* e) : v(e ? e->view() : nullptr), held(e) {
    pushed = v && v->begin_deferred_changes(e);
  }
  ~change_bracket() {
    if (pushed) v->end_deferred_changes();
  }
  change_bracket(const change_bracket&) = delete;
  change_bracket& operator=(const change_bracket&) = delete;

 private:
  tool::handle<html::view> v;
  tool::handle<html::element> held;
  bool pushed = false;
};

// The child list of an element as the engine left it.
class child_watch {
 public:
  // `in_root`: the element must also stay inside the morph's root (not so for a source).
  child_watch(const morph_context& c, html::element* e, bool in_root = true) : c(c), e(e), in_root(in_root) {}
  void take() {
    kids.clear();
    for (int i = 0, n = e->child_count(); i < n; ++i) kids.push_back(e->child(i));
  }
  // False when script changed the list or took the element out of the morph's root.
  bool intact() const {
    if (size_t(e->child_count()) != kids.size()) return false;
    for (size_t i = 0; i < kids.size(); ++i)
      if (e->child(int(i)) != kids[i]) return false;
    return !in_root || inside_root(c, e);
  }
  // True when the list is the one taken with the edit applied: options that declined a change
  // because they made it themselves (a recording merge) leave exactly that.
  template <typename Edit>
  bool shows(Edit&& edit) const {
    std::vector<html::node*> expected = kids;
    edit(expected);
    if (size_t(e->child_count()) != expected.size()) return false;
    for (size_t i = 0; i < expected.size(); ++i)
      if (e->child(int(i)) != expected[i]) return false;
    return !in_root || inside_root(c, e);
  }

 private:
  const morph_context& c;
  html::element* e;
  bool in_root;
  std::vector<html::node*> kids;
};

// The element whose children are reconciled for `e`: none when its switch says never; for the
// default, the first behaviour's choice; only ever an element inside the morph's root.
html::element* reconciliation_target(const morph_context& c, html::element* e) {
  if (!e || e->reconciliation == html::reconcile_never) return nullptr;
  html::element* target = e;
  if (e->reconciliation == html::reconcile_default)
    if (html::ctl* first = e->first_behavior()) target = first->reconciliation_target(e->view(), e);
  return target && inside_root(c, target) ? target : nullptr;
}

void remove_child(html::element* e, html::node* n) {
  html::view* v = e->view();
  if (v) v->request_update(e, html::update_relayout);
  n->detach(true, v);
}

// A free node (or one moved in from the source) at the index.
void insert_child(html::element* e, int index, html::node* n) {
  html::view* v = e->view();
  e->insert(index, n, v);
  if (html::element* ne = as_element(n); ne && v) ne->style(v);
}

void replace_child(html::element* e, html::node* old_node, html::node* by) {
  html::view* v = e->view();
  e->replace_child(old_node, by, v);
  if (html::element* ne = as_element(by); ne && v) ne->style(v);
}

// Items that render to arrays are spliced in their place and read again; more splices in a row
// at one place than the nesting limit are a component that renders itself.
class splice_count {
 public:
  explicit splice_count(xvm* vm) : vm(vm) {}
  void spliced(int at) {
    count = at == place ? count + 1 : 1;
    place = at;
    if (count > tool::xjson::max_depth) vm->throw_error(err_text, "description too deep");
  }

 private:
  xvm* vm;
  int place = -1, count = 0;
};

// Takes a source node out of its element, so that it can go into the target.
void take_out(html::node* n) {
  html::element* from = attached_parent(n);
  if (!from) return;
  html::view* v = from->view();
  if (v) v->request_update(from, html::update_relayout);
  n->detach(true, v);
}

// ---- The description's children, read through the engine's own copy

// A description with the same tag and items whose children array is a copy: splicing and
// dropping while the morph reads it never change the script's description.
value working_description(xvm* vm, value d) {
  value kids = tuple_item(d, 1), copy_kids = NULL_VALUE, copy = UNDEFINED_VALUE;
  protector_t hold(vm, d, kids, copy_kids, copy);
  if (is_array(kids)) {
    load_array(vm, &kids);
    uint32_t n = array_length(kids);
    copy_kids = vm->new_array(n);
    for (uint32_t i = 0; i < n; ++i)
      vector_items(word_at(copy_kids, aw_items))[i] = vector_items(word_at(kids, aw_items))[i];
  }
  uint32_t count = tuple_count(d) < 2 ? 2 : tuple_count(d);
  copy = vm->new_tuple(count, word_at(d, tw_tag));
  for (uint32_t i = 0; i < count; ++i) tuple_items(copy)[i] = tuple_item(d, i);
  tuple_items(copy)[1] = copy_kids;
  word_at(copy, tw_expando) = word_at(d, tw_expando);
  return copy;
}

// Values that give no node when an element is built from a description (an Element object
// whose element is gone among them).
bool gives_no_node(xvm* vm, value v) {
  if (vm->is_element_object(v)) return vm->element_of(v) == nullptr;
  return v == UNDEFINED_VALUE || v == NULL_VALUE || v == VOID_VALUE || v == FALSE_VALUE || is_plain_object(v) ||
         is_callable(v) || is_class(v);
}

// Child `index` of the working description: nested arrays are flattened into the copy and values
// that build nothing are dropped from it first. False past the end.
bool read_child(xvm* vm, value* work, int index, value* out) {
  value empty = UNDEFINED_VALUE;
  protector_t hold(vm, empty);
  for (;;) {
    value kids = tuple_item(*work, 1);
    if (!is_array(kids) || index < 0 || uint32_t(index) >= array_length(kids)) return false;
    value raw = vector_items(word_at(kids, aw_items))[index];
    if (is_array(raw)) {
      splice_items(vm, kids, uint32_t(index), raw);
      continue;
    }
    if (gives_no_node(vm, raw)) {
      if (empty == UNDEFINED_VALUE) empty = vm->new_array(0);
      splice_items(vm, tuple_item(*work, 1), uint32_t(index), empty);
      continue;
    }
    if (vm->is_element_object(raw)) {
      *out = raw;  // an existing element, placed as it is
      return true;
    }
    return description_child(vm, *work, index, out);
  }
}

// The existing element an item of the description names; null for other items.
html::element* existing_element(xvm* vm, value item) { return vm->is_element_object(item) ? vm->element_of(item) : nullptr; }

// Whether the node can stand for the item: an existing element only for itself.
bool stands_for(xvm* vm, value item, html::node* n) {
  if (vm->is_element_object(item)) return n && n == vm->element_of(item);
  return can_reuse_node(vm, item, n);
}

bool is_class_component(value d) { return is_tuple(d) && is_class_value(word_at(d, tw_tag)); }

// Neither has a key and the description's component class is the class of the node's object.
bool same_component_class(xvm* vm, value d, html::node* n) {
  html::element* e = as_element(n);
  if (!e || !is_class_component(d) || !e->identity_name().is_empty()) return false;
  if (!description_key(vm, d).is_empty()) return false;
  value cls = element_script_class(vm, e);
  return cls && cls == word_at(d, tw_tag);
}

// Whether the element's attributes differ from the list, whatever the order of either.
bool attributes_differ(const html::attribute_list& have, const html::attribute_list& want) {
  if (have.size() != want.size()) return true;
  for (size_t i = 0; i < want.size(); ++i) {
    const html::attribute_entry& a = want.item(ptrdiff_t(i));
    tool::wstring current;
    if (!have.get_to(int(a.name), current) || !(current.view() == a.value.view())) return true;
  }
  return false;
}

// Makes the element's attributes the list: absent ones removed, the others set in the list's
// order.
void assign_in_order(html::element* e, const html::attribute_list& want) {
  html::view* v = e->view();
  for (size_t k = e->attributes.size(); k-- > 0;) {
    if (k >= e->attributes.size()) continue;  // a hook removed more than one
    int id = int(e->attributes.item(ptrdiff_t(k)).name);
    if (!want.has(id)) e->remove_attribute(id, v);
  }
  for (size_t i = 0; i < want.size(); ++i) e->set_attribute(int(want.item(ptrdiff_t(i)).name), want.item(ptrdiff_t(i)).value, v);
}

// Offers a text change and makes it on acceptance while the node is still inside the root.
void change_text(morph_context& c, html::node* n, tool::wchars chars) {
  if (n->chars() == chars) return;
  node_handle hold(n);
  tool::wstring text(chars);
  if (c.options.change_text(n, text.view()) && inside_root(c, n)) n->set_chars(text.view(), n->view());
}

}  // namespace

morph_context::morph_context(xvm* vm, html::morph_options& options, html::element* root)
    : vm(vm), options(options), root(root) {}

// ---- Description to element

bool node_matches_description(morph_context& c, value description, html::node* n) {
  if (!n) return false;
  if (!is_tuple(description)) return n->is_text() && n->chars() == description_text(c.vm, description).view();
  html::element* e = as_element(n);
  if (!e || e->tag_id() != description_tag_id(description)) return false;
  tool::wstring key = description_key(c.vm, description);
  return key.is_empty() || e->identity_name() == key;
}

void morph_content_from_description(morph_context& c, value description, html::node* n) {
  xvm* vm = c.vm;
  protector_t hold(vm, description);
  if (html::element* e = as_element(n)) {
    if (!is_tuple(description)) return;
    tool::handle<html::element> held(e);
    html::attribute_list want;
    description_attribute_list(vm, description, want);
    if (attributes_differ(e->attributes, want) && c.options.update_attributes(e, want) && inside_root(c, e))
      assign_in_order(e, want);
    if (inside_root(c, e)) apply_description_runtime_props(vm, e, description);
    return;
  }
  if (n && n->is_text()) change_text(c, n, description_text(vm, description).view());
}

tool::handle<html::node> morph_node_from_description(morph_context& c, value description, node_handle n, bool force) {
  xvm* vm = c.vm;
  value d = description;
  protector_t hold(vm, d);
  html::element* parent = n ? attached_parent(n) : nullptr;
  if (!n) {
    if (d == UNDEFINED_VALUE) return {};
    return node_from_description(vm, c.root->view(), d, parent);
  }
  if (d == UNDEFINED_VALUE) return {};
  // A component renders with the node as its element (a class component keeps its object).
  if (is_vnode(d) && !is_symbol(word_at(d, tw_tag))) {
    node_handle own = n;
    d = expand_component(vm, d, own, parent);
    if (!is_vnode(d) && !is_string(d)) return {};
  }
  if (force || node_matches_description(c, d, n)) {
    if (html::element* e = as_element(n)) {
      if (!is_tuple(d)) return n;
      change_bracket bracket(e);
      morph_children_from_description(c, d, e);
      if (inside_root(c, e)) morph_content_from_description(c, d, e);
    } else {
      morph_content_from_description(c, d, n);
    }
    return n;
  }
  return node_from_description(vm, n->view(), d, parent);
}

namespace {

// One level of the description variant: the element, the engine's copy of the description, the
// cursor i over the element's children and j over the copy's. Each step answers whether the level
// goes on: false once script changed the element's children.
class description_level {
 public:
  description_level(morph_context& c, html::element* e, value& work, value& item, value& later)
      : c(c), vm(c.vm), e(e), work(work), item(item), later(later), watch(c, e), splices(vm) {}

  void run() {
    for (;;) {
      node_handle n(e->child(i));
      item = UNDEFINED_VALUE;
      bool have = read_child(vm, &work, j, &item);
      if (!n && !have) return;
      watch.take();
      if (!(have ? (n ? match(n) : append_item()) : remove_surplus(n))) return;
    }
  }

 private:
  // Nothing in the description for this node: it goes.
  bool remove_surplus(const node_handle& n) {
    bool ok = c.options.remove_node(n);
    if (!watch.intact()) return false;
    if (ok)
      remove_child(e, n);
    else
      ++i;
    return true;
  }

  // Past the element's children: the item's node is appended.
  bool append_item() {
    if (html::element* x = existing_element(vm, item)) return place_existing(x);
    return insert_item(e->child_count());
  }

  // An existing element the description lists: kept when it stands at the cursor, else moved
  // here from a later place, an earlier one or another tree (never into itself).
  bool place_existing(html::element* existing) {
    tool::handle<html::element> x(existing);
    if (e->child(i) == x.ptr()) {
      ++i, ++j;
      return true;
    }
    if (would_contain(x, e)) vm->throw_error(err_text, "Recursive DOM inclusion");
    html::element* from = attached_parent(x);
    int index = x->node_index();
    bool later = from == e && index > i;
    bool ok = later ? c.options.reposition_node(e, i, x) : c.options.insert_node(e, i, x);
    if (!watch.intact() || attached_parent(x) != from || (from && x->node_index() != index)) return false;
    if (ok) {
      bool earlier = from == e;
      if (!earlier) take_out(x);
      insert_child(e, i, x);
      // One from before the cursor leaves a place there as it moves here.
      if (!earlier || later) ++i;
    }
    ++j;
    return true;
  }

  // The item's node, built and offered for insertion at the index.
  bool insert_item(int index) {
    node_handle made;
    if (build_item(made)) return true;
    if (!watch.intact()) return false;
    if (made) {
      bool ok = c.options.insert_node(e, index, made);
      if (!watch.intact() || !is_free(made)) return false;
      if (ok) {
        insert_child(e, index, made);
        ++i;
      }
    }
    ++j;
    return true;
  }

  // The node for item j; true when the item rendered to a list that took its place instead.
  bool build_item(node_handle& made) {
    if (!child_node_from_description(vm, e->view(), &work, j, e, made)) return false;
    splices.spliced(j);
    return true;
  }

  bool match(const node_handle& n) {
    if (html::element* x = existing_element(vm, item)) return place_existing(x);
    bool reusable = can_reuse_node(vm, item, n);
    if (!watch.intact()) return false;
    if (reusable) return patch_in_place(n);
    int found = -1;
    for (int k = i + 1; k < e->child_count() && found < 0; ++k)
      if (can_reuse_node(vm, item, e->child(k))) found = k;
    if (!watch.intact()) return false;
    if (found >= 0) return move_forward(node_handle(e->child(found)));
    bool stands_later = false;
    for (int k = j + 1; !stands_later && read_child(vm, &work, k, &later); ++k)
      stands_later = stands_for(vm, later, n);
    if (!watch.intact()) return false;
    if (stands_later) return insert_item(i);
    if (same_component_class(vm, item, n)) return patch_in_place(n);
    if (n->is_text() && !is_tuple(item)) {
      morph_content_from_description(c, item, n);
      if (!watch.intact()) return false;
      ++i, ++j;
      return true;
    }
    return replace_by_item(n);
  }

  // The node stands for the item: patched (a text node stays as it is).
  bool patch_in_place(node_handle n) {
    if (n->is_element() && !morph_into(n)) return false;
    ++i, ++j;
    return true;
  }

  // A later node stands for the item: patched and moved to the cursor.
  bool move_forward(node_handle m) {
    if (m->is_element() && !morph_into(m)) return false;
    watch.take();
    bool ok = c.options.reposition_node(e, i, m);
    if (!watch.intact()) return false;
    if (ok && attached_parent(m) == e) {
      insert_child(e, i, m);
      ++i;
    }
    ++j;
    return true;
  }

  // Morphs the node from the item; a new node the morph gave back is offered in its place (and
  // `n` names whichever stands there then).
  bool morph_into(node_handle& n) {
    node_handle r = morph_node_from_description(c, item, n, false);
    if (!watch.intact()) return false;
    if (!r || r == n) return true;
    bool ok = c.options.replace_node(n, r);
    if (!watch.intact() || !is_free(r)) return false;
    if (ok) {
      replace_child(e, n, r);
      n = r;
    }
    return true;
  }

  // Anything else: the item's node takes the node's place.
  bool replace_by_item(const node_handle& n) {
    node_handle made;
    if (build_item(made)) return true;
    if (!watch.intact()) return false;
    if (made) {
      bool ok = c.options.replace_node(n, made);
      if (!watch.intact() || !is_free(made)) return false;
      if (ok) replace_child(e, n, made);
      ++i;
    }
    ++j;
    return true;
  }

  morph_context& c;
  xvm* vm;
  html::element* e;
  value& work;
  value& item;
  value& later;
  child_watch watch;
  splice_count splices;
  int i = 0, j = 0;
};

}  // namespace

void morph_children_from_description(morph_context& c, value description, html::element* element) {
  xvm* vm = c.vm;
  value d = description, work = UNDEFINED_VALUE, item = UNDEFINED_VALUE, later = UNDEFINED_VALUE;
  protector_t hold(vm, d, work, item, later);
  tool::handle<html::element> e(reconciliation_target(c, element));
  if (!e || !is_tuple(d)) return;
  level_scope level(c);
  work = working_description(vm, d);
  description_level(c, e, work, item, later).run();
}

tool::handle<html::node> morph_from_description(morph_context& c, html::element* element, value description) {
  xvm* vm = c.vm;
  value d = description;
  protector_t hold(vm, d);
  tool::handle<html::element> e(element);
  change_bracket bracket(e);
  if (c.options.only_children) {
    morph_children_from_description(c, d, e);
    return node_handle(e.ptr());
  }
  node_handle r = morph_node_from_description(c, d, node_handle(e.ptr()), false);
  if (!r || r == e.ptr()) return r;
  // The element gave way to a new node: it takes the element's place when that is accepted.
  html::element* parent = attached_parent(e);
  if (!c.options.replace_node(e, r)) return node_handle(e.ptr());
  if (parent && attached_parent(e) == parent && is_free(r)) replace_child(parent, e, r);
  return r;
}

// ---- Element to element

bool nodes_equal(html::node* a, html::node* b) { return a && b && a->is_equal_node(b); }

bool nodes_match(html::node* target, html::node* source) {
  if (!target || !source || target->node_type() != source->node_type()) return false;
  if (target->is_text()) return target->chars() == source->chars();
  html::element* t = as_element(target);
  html::element* s = as_element(source);
  if (!t || !s || t->tag_id() != s->tag_id()) return false;
  tool::wstring key = s->identity_name();
  return key.is_empty() || t->identity_name() == key;
}

void morph_content(morph_context& c, html::node* source, html::node* target) {
  if (!source || !target) return;
  html::element* t = as_element(target);
  html::element* s = as_element(source);
  if (t && s) {
    tool::handle<html::element> held(t);
    if (attributes_differ(t->attributes, s->attributes) && c.options.update_attributes(t, s->attributes) &&
        inside_root(c, t))
      sync_attributes(t, s, false);
    return;
  }
  if (target->is_text() && source->is_text()) {
    tool::wstring text(source->chars());
    change_text(c, target, text.view());
  }
}

tool::handle<html::node> morph_node(morph_context& c, node_handle source, node_handle target, bool force) {
  if (!target) return source;
  if (!source) return {};
  if (!force && !nodes_match(target, source)) return source;
  html::element* t = as_element(target);
  html::element* s = as_element(source);
  if (t && s) {
    change_bracket bracket(t);
    morph_children(c, t, s);
    if (inside_root(c, t)) morph_content(c, s, t);
  } else {
    morph_content(c, source, target);
  }
  return target;
}

namespace {

auto without(html::node* n) {
  return [n](std::vector<html::node*>& list) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == n) {
        list.erase(list.begin() + long(i));
        return;
      }
  };
}

// One level of the element variant: target element E with cursor n, source element F with cursor
// k (F loses every node that moves into E, so k stays where a node left). Each step answers
// whether the level goes on: false once script changed either child list.
class element_level {
 public:
  element_level(morph_context& c, html::element* e, html::element* f)
      : c(c), e(e), f(f), target_watch(c, e), source_watch(c, f, false) {}

  void run() {
    for (;;) {
      node_handle t(e->child(n)), s(f->child(k));
      if (!t && !s) return;
      take();
      if (!(s ? (t ? match(t, s) : append_source(s)) : remove_surplus(t))) return;
    }
  }

 private:
  void take() {
    target_watch.take();
    source_watch.take();
  }
  bool intact() const { return target_watch.intact() && source_watch.intact(); }

  // Nothing in the source for this node: it goes.
  bool remove_surplus(const node_handle& t) {
    bool ok = c.options.remove_node(t);
    if (!ok && target_watch.shows(without(t)) && source_watch.intact()) return true;
    if (!intact()) return false;
    if (ok)
      remove_child(e, t);
    else
      ++n;
    return true;
  }

  // Past the target's children: the source node moves to its end.
  bool append_source(const node_handle& s) { return insert_source(s, e->child_count()); }

  bool insert_source(const node_handle& s, int index) {
    bool ok = c.options.insert_node(e, index, s);
    if (!ok && source_watch.shows(without(s)) &&
        target_watch.shows([&](std::vector<html::node*>& l) { l.insert(l.begin() + index, s.ptr()); })) {
      ++n;
      return true;
    }
    if (!intact()) return false;
    if (ok) {
      take_out(s);
      insert_child(e, index, s);
      ++n;
    } else {
      ++k;
    }
    return true;
  }

  bool match(const node_handle& t, const node_handle& s) {
    // Equal nodes: elements are still morphed, their runtime state may differ.
    if (nodes_equal(s, t)) return t->is_element() ? patch_from_source(t, s) : (++n, ++k, true);
    int found = -1;
    for (int m = n + 1; m < e->child_count() && found < 0; ++m)
      if (nodes_equal(e->child(m), s)) found = m;
    if (found >= 0) return move_forward(node_handle(e->child(found)), s);
    bool stands_later = false;
    for (int m = k + 1; m < f->child_count() && !stands_later; ++m) stands_later = nodes_equal(f->child(m), t);
    if (stands_later) return insert_source(s, n);
    // Elements of one tag and key, or neither keyed with objects of the same script class, are
    // patched from the source rather than replaced.
    html::element* te = as_element(t);
    html::element* se = as_element(s);
    if (te && se) {
      value tc = element_script_class(c.vm, te);
      bool same_class = te->identity_name().is_empty() && se->identity_name().is_empty() && tc &&
                        tc == element_script_class(c.vm, se);
      if (same_class || nodes_match(te, se)) return patch_from_source(t, s);
    }
    if (t->is_text() && s->is_text()) {
      morph_content(c, s, t);
      if (!intact()) return false;
      ++n, ++k;
      return true;
    }
    return replace_by_source(t, s);
  }

  // The target node patched from the source node; a source node given back takes its place.
  bool patch_from_source(const node_handle& t, const node_handle& s) {
    node_handle r = morph_node(c, s, t, false);
    if (!intact()) return false;
    if (r && r != t) return replace_by_source(t, r);
    ++n, ++k;
    return true;
  }

  // A later target node equal to the source node: patched and moved to the cursor.
  bool move_forward(const node_handle& moved, const node_handle& s) {
    if (moved->is_element()) {
      morph_node(c, s, moved, true);
      if (!intact()) return false;
    }
    bool ok = c.options.reposition_node(e, n, moved);
    if (!ok && source_watch.intact() && target_watch.shows([&](std::vector<html::node*>& l) {
          without(moved)(l);
          l.insert(l.begin() + n, moved.ptr());
        })) {
      ++n, ++k;
      return true;
    }
    if (!intact()) return false;
    if (ok) {
      insert_child(e, n, moved);
      ++n;
    }
    ++k;
    return true;
  }

  // The source node takes the target node's place.
  bool replace_by_source(const node_handle& t, const node_handle& s) {
    take();
    bool ok = c.options.replace_node(t, s);
    if (!ok && source_watch.shows(without(s)) && target_watch.shows([&](std::vector<html::node*>& l) {
          for (html::node*& x : l)
            if (x == t.ptr()) x = s.ptr();
        })) {
      ++n;
      return true;
    }
    if (!intact()) return false;
    if (ok) {
      take_out(s);
      replace_child(e, t, s);
    } else {
      ++k;
    }
    ++n;
    return true;
  }

  morph_context& c;
  html::element* e;
  html::element* f;
  child_watch target_watch, source_watch;
  int n = 0, k = 0;
};

}  // namespace

void morph_children(morph_context& c, html::element* target, html::element* source) {
  tool::handle<html::element> e(reconciliation_target(c, target));
  tool::handle<html::element> f(source);
  if (f && f->reconciliation == html::reconcile_never) return;
  if (f && f->reconciliation == html::reconcile_default)
    if (html::ctl* first = f->first_behavior()) f = first->reconciliation_target(f->view(), f);
  if (!e || !f || would_contain(f, e) || would_contain(e, f)) return;
  level_scope level(c);
  element_level(c, e, f).run();
}

tool::handle<html::node> morph_element(morph_context& c, html::element* target, html::element* source) {
  tool::handle<html::element> t(target), s(source);
  change_bracket bracket(t);
  if (c.options.only_children) {
    morph_children(c, t, s);
    return node_handle(t.ptr());
  }
  node_handle r = morph_node(c, node_handle(s.ptr()), node_handle(t.ptr()), false);
  if (!r || r == t.ptr()) return r;
  html::element* parent = attached_parent(t);
  if (!c.options.replace_node(t, r)) return node_handle(t.ptr());
  if (parent && attached_parent(t) == parent && !r->is_inside(t, true)) {
    take_out(r);
    replace_child(parent, t, r);
  }
  return r;
}

}  // namespace vks
