// The Node class: free text, comment and element nodes, moving a node beside another, and the
// node's place among all child nodes of its parent. Its own tables, and the node-level rows of
// Element (which also finds the rest through its class chain).
#include "vks/bindings/node_class.h"

#include "html/dom/attribute_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/node.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/utf8.h"
#include "vks/bindings/element_descriptions.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/name_symbols.h"
#include "vks/bindings/tree_checks.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks {

html::element* attached_parent(const html::node* n) {
  if (!n) return nullptr;
  html::element* p = n->parent();
  int i = n->node_index();
  return p && i >= 0 && p->child(i) == n ? p : nullptr;
}

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// The node of a Node or Element receiver; null for a dead wrapper or another kind of value.
html::node* node_of(xvm* vm, value self) {
  if (!vm->is_node_object(self) && !vm->is_element_object(self)) return nullptr;
  return vm->unwrap_node(self);
}

tool::wstring text_of(value s) { return tool::wstring(tool::wchars(string_data(s), string_length(s))); }

// The text of a string or a symbol's name, anything else by its printed form.
tool::wstring printed_text(VM* vm, value v) {
  if (is_string(v)) return text_of(v);
  if (is_name_symbol(v)) return string_text(v);
  value s = to_string_value(vm, v);
  return is_string(s) ? text_of(s) : tool::wstring();
}

// ---- Methods

value create_text(VM* vm, value, value) {
  const char16_t* chars = nullptr;
  int32_t length = 0;
  get_args(vm, "**S#", &chars, &length);
  tool::handle<html::node> n(new html::text(tool::wchars(chars, size_t(length))));
  return machine(vm)->wrap_node(n);
}

value create_comment(VM* vm, value, value) {
  const char16_t* chars = nullptr;
  int32_t length = 0;
  get_args(vm, "**S#", &chars, &length);
  tool::handle<html::node> n(new html::comment(tool::wchars(chars, size_t(length))));
  return machine(vm)->wrap_node(n);
}

value create_element(VM* vm, value, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = element_from_arguments(x, 0);
  return x->wrap_element(e);
}

value node_clone(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::node* n = node_of(x, self);
  if (!n) return UNDEFINED_VALUE;
  tool::handle<html::node> copy = n->clone();
  if (!copy) return UNDEFINED_VALUE;
  return x->wrap_node(copy);
}

// Takes the node out of its parent; a remove leaves no link, a detach the link to the document.
value take_out(VM* vm, value self, bool keep_nothing) {
  xvm* x = machine(vm);
  protector_t hold_self(vm, self);
  html::node* n = node_of(x, self);
  if (!n) return UNDEFINED_VALUE;
  tool::handle<html::node> hold(n);
  tool::handle<html::element> parent = attached_parent(n);
  if (!parent) {
    if (keep_nothing) n->set_parent(nullptr);
    return self;
  }
  html::view* v = parent->view();
  if (v) {
    v->request_update(parent, html::update_relayout);
    v->children_changed(parent, html::children_removed);
  }
  n->detach(keep_nothing, v);
  return self;
}

value node_remove(VM* vm, value self, value) { return take_out(vm, self, true); }
value node_detach(VM* vm, value self, value) { return take_out(vm, self, false); }

// Puts the other node into this node's parent at this node's index plus `offset`; the cycle
// guard runs before anything moves.
value insert_beside(VM* vm, value self, int offset) {
  xvm* x = machine(vm);
  protector_t hold_self(vm, self);
  value other_value = UNDEFINED_VALUE;
  get_args(vm, "**V", &other_value);
  html::node* other = x->unwrap_node(other_value);
  html::node* n = node_of(x, self);
  if (!n || !other) return UNDEFINED_VALUE;
  tool::handle<html::element> parent = attached_parent(n);
  if (!parent) return self;
  check_no_cycle(x, other, parent);
  tool::handle<html::node> hold(other);
  parent->insert(n->node_index() + offset, other, parent->view());
  return self;
}

value insert_node_before(VM* vm, value self, value) { return insert_beside(vm, self, 0); }
value insert_node_after(VM* vm, value self, value) { return insert_beside(vm, self, 1); }

value node_common_parent(VM* vm, value self, value) {
  xvm* x = machine(vm);
  value other_value = UNDEFINED_VALUE;
  get_args(vm, "**V", &other_value);
  html::node* other = x->unwrap_node(other_value);
  html::node* n = node_of(x, self);
  if (!n) return UNDEFINED_VALUE;
  return x->wrap_element(html::node::common_parent(n, other));
}

// ---- Properties

value get_parent(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::node* n = node_of(x, self);
  if (!n) return UNDEFINED_VALUE;
  return x->wrap_element(attached_parent(n));
}

value get_is_element(VM* vm, value self, value) {
  html::node* n = node_of(machine(vm), self);
  return n ? bool_value(n->is_element()) : UNDEFINED_VALUE;
}

value get_is_text(VM* vm, value self, value) {
  html::node* n = node_of(machine(vm), self);
  return n ? bool_value(n->is_text()) : UNDEFINED_VALUE;
}

value get_is_comment(VM* vm, value self, value) {
  html::node* n = node_of(machine(vm), self);
  return n ? bool_value(n->is_comment()) : UNDEFINED_VALUE;
}

value get_node_index(VM* vm, value self, value) {
  html::node* n = node_of(machine(vm), self);
  if (!n) return UNDEFINED_VALUE;
  return int_value(attached_parent(n) ? n->node_index() : -1);
}

value sibling_node(VM* vm, value self, int step) {
  xvm* x = machine(vm);
  html::node* n = node_of(x, self);
  if (!n) return UNDEFINED_VALUE;
  html::element* p = attached_parent(n);
  if (!p) return NULL_VALUE;
  return x->wrap_node(p->child(n->node_index() + step));
}

value get_next_node(VM* vm, value self, value) { return sibling_node(vm, self, 1); }
value get_prior_node(VM* vm, value self, value) { return sibling_node(vm, self, -1); }

bool is_character_node(html::node* n) { return n->is_text() || n->is_comment(); }

value get_text(VM* vm, value self, value) {
  html::node* n = node_of(machine(vm), self);
  if (!n || !is_character_node(n)) return UNDEFINED_VALUE;
  tool::wchars chars = n->chars();
  return vm->new_string(chars.start, chars.length);
}

void set_text(VM* vm, value self, value val, value) {
  html::node* n = node_of(machine(vm), self);
  if (!n || !is_character_node(n)) return;
  tool::handle<html::node> hold(n);
  tool::wstring text = printed_text(vm, val);
  n->set_chars(text.view(), nullptr);
  if (html::element* p = attached_parent(n))
    if (html::view* v = p->view()) v->request_update(p, html::update_relayout);
}

value get_marks(VM* vm, value self, value) {
  html::node* n = node_of(machine(vm), self);
  return n && n->is_text() ? NULL_VALUE : UNDEFINED_VALUE;
}

native_method_def node_methods_rows[] = {
    VKS_METHOD("createText", create_text),
    VKS_METHOD("createComment", create_comment),
    VKS_METHOD("createElement", create_element),
    VKS_METHOD("clone", node_clone),
    VKS_METHOD("remove", node_remove),
    VKS_METHOD("detach", node_detach),
    VKS_METHOD("insertNodeBefore", insert_node_before),
    VKS_METHOD("insertNodeAfter", insert_node_after),
    VKS_METHOD("commonParent", node_common_parent),
    VKS_END_METHODS,
};

native_property_def node_property_rows[] = {
    VKS_PROPERTY("parent", get_parent, nullptr),        VKS_PROPERTY("isElement", get_is_element, nullptr),
    VKS_PROPERTY("isText", get_is_text, nullptr),       VKS_PROPERTY("isComment", get_is_comment, nullptr),
    VKS_PROPERTY("nodeIndex", get_node_index, nullptr), VKS_PROPERTY("nextNode", get_next_node, nullptr),
    VKS_PROPERTY("priorNode", get_prior_node, nullptr), VKS_PROPERTY("text", get_text, set_text),
    VKS_PROPERTY("marks", get_marks, nullptr),          VKS_END_PROPERTIES,
};

// The Node rows the Element tables list themselves.
native_method_def element_node_method_rows[] = {
    VKS_METHOD("insertNodeBefore", insert_node_before),
    VKS_METHOD("insertNodeAfter", insert_node_after),
    VKS_END_METHODS,
};

native_property_def element_node_property_rows[] = {
    VKS_PROPERTY("isElement", get_is_element, nullptr),
    VKS_PROPERTY("isText", get_is_text, nullptr),
    VKS_PROPERTY("isComment", get_is_comment, nullptr),
    VKS_PROPERTY("nodeIndex", get_node_index, nullptr),
    VKS_PROPERTY("nextNode", get_next_node, nullptr),
    VKS_PROPERTY("priorNode", get_prior_node, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

tool::handle<html::element> element_from_arguments(xvm* vm, int first) {
  int given = argn(vm) - first;
  value tag = arg_at(vm, first);
  if (!is_string(tag) && !is_name_symbol(tag))
    vm->throw_error(err_type_expected, tag, "tagname must be either string or symbol or object");
  tool::wstring tag_name = string_text(tag);
  tool::wstring text;
  html::attribute_list attributes;
  if (given > 1) {
    value second = arg_at(vm, first + 1);
    if (is_string(second))
      text = text_of(second);
    else if (is_object(second))
      attributes_from_object(vm, second, attributes);
    else
      vm->throw_error(err_type_expected, second, "either text or attributes expected");
    if (given > 2) {
      value third = arg_at(vm, first + 2);
      if (!is_string(third)) vm->throw_error(err_type_expected, third, "text must be of type string");
      text = text_of(third);
    }
  }
  int32_t tag_id = html::tag::id_of(tool::to_utf8(tag_name.view()).view(), true);
  tool::handle<html::element> e(new html::element(uint32_t(tag_id)));
  e->attributes = attributes;
  if (text.length() && text[0] != 0) e->append(new html::text(text.view()), nullptr);
  if (html::document* d = vm->current_document()) e->set_parent(d);
  return e;
}

element_rows node_class_rows() { return {node_methods_rows, node_property_rows}; }

element_rows element_node_rows() { return {element_node_method_rows, element_node_property_rows}; }

}  // namespace vks
