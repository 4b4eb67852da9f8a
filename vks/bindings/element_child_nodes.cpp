// An element's child nodes of every kind (first, last, by index, all as a NodeList), nodes put at
// either end of its children, and its ancestry: whether an element holds it, and the nearest
// element that holds it and another.
#include "html/dom/element.h"
#include "html/view/view.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/node_class.h"
#include "vks/bindings/tree_checks.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vectors.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// ---- Child nodes

value get_first_node(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  if (!e) return UNDEFINED_VALUE;
  return x->wrap_node(e->child(0));
}

value get_last_node(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  if (!e) return UNDEFINED_VALUE;
  return x->wrap_node(e->child(e->child_count() - 1));
}

// nodes(): every child node in a NodeList; nodes(i): the child node at i, undefined outside.
value element_nodes(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = x->unwrap_element(self);
  value index = arg_at(vm, 0);
  if (index != UNDEFINED_VALUE && !is_int(index)) vm->throw_error(err_type_expected, index, "integer");
  if (!e) return UNDEFINED_VALUE;
  if (index != UNDEFINED_VALUE) {
    int i = to_int(index);
    if (i < 0 || i >= e->child_count()) return UNDEFINED_VALUE;
    return x->wrap_node(e->child(i));
  }
  // The children are held first: wrapping allocates, and nothing of the list may go meanwhile.
  html::node_list kids(e->children.begin(), e->children.size());
  value list = x->new_array(kids.size());
  protector_t hold(x, list);
  for (size_t i = 0; i < kids.size(); ++i) {
    value item = x->wrap_node(kids[i].ptr());
    vector_item(word_at(list, aw_items), i) = item;
  }
  if (x->node_list_class) word_at(list, aw_proto) = x->node_list_class;
  return list;
}

// Puts an existing or free node at the child index (the end for -1) with the element's view.
value place_node(VM* vm, value self, int index) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = x->unwrap_element(self);
  tool::handle<html::node> n = x->unwrap_node(arg_at(vm, 0));
  if (!e || !n) return UNDEFINED_VALUE;
  check_no_cycle(x, n, e);
  html::view* v = e->view();
  if (index < 0)
    e->append(n, v);
  else
    e->insert(index, n, v);
  return UNDEFINED_VALUE;
}

value element_append_node(VM* vm, value self, value) { return place_node(vm, self, -1); }
value element_prepend_node(VM* vm, value self, value) { return place_node(vm, self, 0); }

// ---- Ancestry

// belongsTo(element[, layout[, self]]): whether the element is an ancestor, through connected
// DOM parents or, with `layout` in a view, through layout parents (a popup's owner first); with
// `self` the element itself counts.
value element_belongs_to(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  html::element* ancestor = x->unwrap_element(arg_at(vm, 0));
  bool layout = arg_at(vm, 1) == TRUE_VALUE;
  bool include_self = arg_at(vm, 2) == TRUE_VALUE;
  if (!e || !ancestor) return UNDEFINED_VALUE;
  html::view* v = layout ? e->view() : nullptr;
  tool::handle<html::view> hold_view(v);
  tool::handle<html::element> at = include_self ? e : nullptr;
  if (!at) at = v ? e->layout_parent(v) : attached_parent(e);
  for (; at; at = v ? at->layout_parent(v) : attached_parent(at))
    if (at == ancestor) return TRUE_VALUE;
  return FALSE_VALUE;
}

// The nearest common ancestor element; a text or comment node counts through its parent.
value element_common_parent(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->unwrap_element(self);
  html::node* other = x->unwrap_node(arg_at(vm, 0));
  if (!e) return UNDEFINED_VALUE;
  if (!other) return NULL_VALUE;
  if (other->is_element()) return x->wrap_element(html::element::common_parent(e, static_cast<html::element*>(other)));
  return x->wrap_element(html::node::common_parent(e, other));
}

native_method_def method_rows[] = {
    VKS_METHOD("belongsTo", element_belongs_to),
    VKS_METHOD("commonParent", element_common_parent),
    VKS_METHOD("appendNode", element_append_node),
    VKS_METHOD("prependNode", element_prepend_node),
    VKS_METHOD("nodes", element_nodes),
    VKS_END_METHODS,
};

native_property_def property_rows[] = {
    VKS_PROPERTY("firstNode", get_first_node, nullptr),
    VKS_PROPERTY("lastNode", get_last_node, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

element_rows element_child_node_rows() { return {method_rows, property_rows}; }

}  // namespace vks
