// Element construction, identity and navigation: the constructor, extend, clone and valueOf, and
// the properties that name an element and walk the element tree.
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "html/view/ctl.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/utf8.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/name_symbols.h"
#include "vks/bindings/node_class.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/object_class.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/tool_value.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

value string_value(VM* vm, tool::wchars text) { return vm->new_string(text.start, text.length); }

// ---- Methods

// new Element(tag[, attributes or text][, text]): the element becomes the payload of the object
// under construction, which is its script object from now on.
value element_this(VM* vm, value self, value) {
  xvm* x = machine(vm);
  if (!x->is_element_object(self)) vm->throw_error(err_type_expected, self, "Element");
  protector_t hold_self(vm, self);
  tool::handle<html::element> e = element_from_arguments(x, 0);
  if (auto* old = reinterpret_cast<html::node*>(uintptr_t(native_pointer(self)))) {
    // A constructor run again on a live object lets its former element go.
    if (old->script_object == self) old->script_object = 0;
    old->release();
  }
  native_pointer(self) = reinterpret_cast<value>(e.ptr());
  e->add_ref();
  e->script_object = self;
  return self;
}

// extend([true,] object, ...): the objects' own properties copied into this element's object, in
// argument order; deeply after a leading true.
value element_extend(VM* vm, value self, value) {
  xvm* x = machine(vm);
  if (!x->element_of(self)) return UNDEFINED_VALUE;
  protector_t hold(vm, self);
  int first = 0;
  bool deep = false;
  if (argn(vm) > 0 && arg_at(vm, 0) == TRUE_VALUE) {
    deep = true;
    first = 1;
  }
  for (int i = first; i < argn(vm); ++i) {
    value source = arg_at(vm, i);
    if (!is_object(source)) vm->throw_error(err_type_expected, source, "object");
    copy_props(vm, self, source, deep);
  }
  return self;
}

value element_clone(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> copy = e->clone_element(true, true);
  if (!copy) return UNDEFINED_VALUE;
  if (html::document* d = e->document()) copy->set_parent(d);
  return x->wrap_element(copy);
}

value element_value_of(VM* vm, value self, value) {
  html::element* e = machine(vm)->element_of(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::value out;
  if (!v->get_element_value(e, out, 0)) return UNDEFINED_VALUE;
  return to_script_value(vm, out);
}

// ---- Properties

// The nearest document above the element through attached parents; null when detached.
html::element* root_of(html::element* e) {
  for (html::element* at = e; at; at = attached_parent(at))
    if (at->is_document()) return at;
  return nullptr;
}

value get_root(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(self);
  return e ? x->wrap_element(root_of(e)) : UNDEFINED_VALUE;
}

value get_view(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  auto* v = dynamic_cast<xview*>(e->view());
  if (!v || v->vm.ptr() != x || !v->view_object.is_pinned()) return NULL_VALUE;
  return v->view_object.get();
}

value get_parent(VM* vm, value self, value) {
  xvm* x = machine(vm);
  return x->wrap_element(attached_parent(x->element_of(self)));
}

// Fixed elements are laid out in the document, absolute ones in their positioning container,
// the rest in their layout parent.
value get_layout_parent(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v || !attached_parent(e)) return NULL_VALUE;
  html::element* container = nullptr;
  if (e->is_fixed(v))
    container = e->document();
  else if (e->is_absolute(v))
    container = e->positioning_container(v);
  if (!container) container = e->layout_parent(v);
  return x->wrap_element(container);
}

// A shown popup's anchor, else the owner set by script while it is connected, else the parent.
value get_owner(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(self);
  if (!e) return NULL_VALUE;
  if (e->state & html::state_popup)
    if (html::view* v = e->view())
      if (html::element* anchor = v->popup_root_for(e)) return x->wrap_element(anchor);
  html::element* o = e->rare().popup_owner_.ptr();
  return x->wrap_element(o && o->is_connected() ? o : attached_parent(e));
}

void set_owner(VM* vm, value self, value val, value) {
  xvm* x = machine(vm);
  html::element* o = x->element_of(val);
  if (!o || !o->is_connected()) vm->throw_error(err_type_expected, val, "connected DOM element");
  html::element* e = x->element_of(self);
  if (!e) return;
  if (o->is_inside(e, true) || e->is_inside(o, false))
    vm->throw_error(err_type_expected, val, "DOM element outside of these element");
  e->set_popup_owner(o);
}

value get_index(VM* vm, value self, value) {
  html::element* e = machine(vm)->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  return int_value(attached_parent(e) ? e->element_index() : 0);
}

value get_id(VM* vm, value self, value) {
  html::element* e = machine(vm)->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  tool::wstring id = e->attributes.get(html::attribute_names::a_id);
  return string_value(vm, id.view());
}

value get_uid(VM* vm, value self, value) {
  html::element* e = machine(vm)->element_of(self);
  return e ? int_value(e->uid()) : UNDEFINED_VALUE;
}

value get_tag(VM* vm, value self, value) {
  html::element* e = machine(vm)->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  tool::wstring name = tool::from_utf8(html::tag::name_of(e->tag_id()).view());
  return string_value(vm, name.view());
}

// A new tag for an element shown in a view, with an update before and after the change.
void set_tag(VM* vm, value self, value val, value) {
  html::element* e = machine(vm)->element_of(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return;
  tool::handle<html::element> hold(e);
  tool::wstring name;
  if (is_string(val) || is_name_symbol(val)) {
    name = string_text(val);
  } else {
    value s = to_string_value(vm, val);
    if (is_string(s)) name = string_text(s);
  }
  v->request_update(e, html::update_relayout);
  e->tag = uint32_t(html::tag::id_of(tool::to_utf8(name.view()).view(), true));
  v->request_update(e, html::update_relayout);
}

// Element siblings and children; a free element has no siblings.
value element_link(VM* vm, value self, html::element* (*step)(html::element*)) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  return x->wrap_element(step(e));
}

html::element* next_of(html::element* e) { return attached_parent(e) ? e->next_element_sibling() : nullptr; }
html::element* prior_of(html::element* e) { return attached_parent(e) ? e->previous_element_sibling() : nullptr; }
html::element* first_of(html::element* e) { return e->first_element_child(); }
html::element* last_of(html::element* e) { return e->last_element_child(); }

value get_next(VM* vm, value self, value) { return element_link(vm, self, next_of); }
value get_prior(VM* vm, value self, value) { return element_link(vm, self, prior_of); }
value get_first(VM* vm, value self, value) { return element_link(vm, self, first_of); }
value get_last(VM* vm, value self, value) { return element_link(vm, self, last_of); }

value get_length(VM* vm, value self, value) {
  html::element* e = machine(vm)->element_of(self);
  return e ? int_value(e->element_child_count()) : UNDEFINED_VALUE;
}

value get_ns(VM* vm, value self, value) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(self);
  if (!e) return UNDEFINED_VALUE;
  value ns = element_namespace(x, e);
  return ns ? ns : NULL_VALUE;
}

// The options element the first of the element's behaviours that has one supplies; the element
// is styled first, so that its behaviours are in place.
value get_options(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = x->element_of(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  html::ensure_styled(e, v);
  html::element* found = nullptr;
  e->for_each_behavior([&](html::ctl* b) {
    found = b->options_element(v, e);
    return found != nullptr;
  });
  return found ? x->wrap_element(found) : UNDEFINED_VALUE;
}

native_method_def method_rows[] = {
    VKS_METHOD("this", element_this),
    VKS_METHOD("valueOf", element_value_of),
    VKS_METHOD("clone", element_clone),
    VKS_METHOD("extend", element_extend),
    VKS_END_METHODS,
};

native_property_def property_rows[] = {
    VKS_PROPERTY("root", get_root, nullptr),
    VKS_PROPERTY("view", get_view, nullptr),
    VKS_PROPERTY("parent", get_parent, nullptr),
    VKS_PROPERTY("layoutParent", get_layout_parent, nullptr),
    VKS_PROPERTY("owner", get_owner, set_owner),
    VKS_PROPERTY("index", get_index, nullptr),
    VKS_PROPERTY("id", get_id, nullptr),
    VKS_PROPERTY("uid", get_uid, nullptr),
    VKS_PROPERTY("tag", get_tag, set_tag),
    VKS_PROPERTY("next", get_next, nullptr),
    VKS_PROPERTY("prior", get_prior, nullptr),
    VKS_PROPERTY("first", get_first, nullptr),
    VKS_PROPERTY("last", get_last, nullptr),
    VKS_PROPERTY("length", get_length, nullptr),
    VKS_PROPERTY("ns", get_ns, nullptr),
    VKS_PROPERTY("options", get_options, nullptr),
    VKS_END_PROPERTIES,
};

}  // namespace

element_rows element_identity_rows() { return {method_rows, property_rows}; }

}  // namespace vks
