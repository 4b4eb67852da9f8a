// One script object per node and machine: wrapping, the guarded cache lookup, unwrapping with
// type tests by record identity, and the Node and Element class operations the collector and
// the printer use. A node's cache word is trusted, forwarded and cleared only when it lies in
// this machine's heap and designates this machine's wrapper of that node; a node cached by
// another machine gets an uncached wrapper here. Finalisers run inside the collection, so they
// only cut the wrapper from its node and queue the node's release for after it.
#include <cstring>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/node.h"
#include "html/dom/tags.h"
#include "html/layout/layout_factory.h"
#include "html/view/ctl.h"
#include "html/view/ctl_factory.h"
#include "vks/bindings/binding_utils.h"
#include "vks/bindings/element_operations.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/handler_flags.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/asset_class.h"
#include "vks/bridge/bridge.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/object.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

inline html::node* payload_node(value v) { return reinterpret_cast<html::node*>(uintptr_t(native_pointer(v))); }

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

// Whether w is a live wrapper object of this machine (in its current space) for the node.
bool is_own_wrapper_of(xvm* vm, value w, const html::node* n) {
  if (!has_tag(w, tag_object)) return false;
  const heap_space* s = vm->current_space();
  auto* p = static_cast<uint8_t*>(ptr_of(w));
  if (!s->holds(p) || p + (nw_pointer + 1) * 8 > s->free) return false;
  auto* record = *reinterpret_cast<dispatch**>(p);
  if (record != vm->node_class && record != vm->element_class) return false;
  return payload_node(w) == n;
}

value make_wrapper(xvm* vm, html::node* n, dispatch* record) {
  tool::handle<html::node> hold(n);  // a collection may run the releases of old wrappers
  uint64_t before = n->script_object;
  // A word of another machine stays: that machine keeps its wrapper and this one is uncached.
  bool foreign = before && !vm->owns_word(before);
  if (before && !foreign && !is_own_wrapper_of(vm, before, n)) n->script_object = 0;
  value v = vm->new_native_object(record);
  native_pointer(v) = reinterpret_cast<value>(n);
  n->add_ref();
  if (!foreign && !n->script_object) n->script_object = v;
  return v;
}

// Forwards the node's cache word when it is this machine's wrapper of the node.
void forward_cache(xvm* vm, html::node* n) {
  uint64_t w = n->script_object;
  if (!w || !vm->owns_word(w)) return;
  value moved = gc_copy_value(vm, w);
  if (has_tag(moved, tag_object) && payload_node(moved) == n) n->script_object = moved;
}

// During a collection the release waits in the machine's queue; otherwise (the machine is being
// destroyed, and is no longer a window machine) it happens at once.
void queue_release(VM* vm, html::node* n) {
  if (vm->is_collecting()) static_cast<xvm*>(vm)->queued_releases.emplace_back(n);
  n->release();
}

// ---- Node and Element class operations

value node_gc_moved(VM* vm, value v) {
  value moved = vm->gc_move_object(v);
  if (moved != v)
    if (html::node* n = payload_node(moved); n && n->script_object == v) n->script_object = moved;
  return moved;
}

// From the node, not the object word: the word changes when the collector moves the object.
uint32_t node_hash(value v) { return uint32_t(reinterpret_cast<uintptr_t>(payload_node(v))); }

void put_text(stream* out, tool::wchars text) { out->put_chars(text.start, text.length); }

bool node_print(VM*, value v, stream* out, int flags) {
  html::node* n = payload_node(v);
  if (flags) out->put_str("Node(");
  if (!n)
    out->put_str("unknown");
  else {
    out->put_str("\"");
    put_text(out, n->chars());
    out->put_str("\"");
  }
  if (flags) out->put_str(")");
  return true;
}

void node_finalize_op(VM* vm, value v) {
  html::node* n = payload_node(v);
  native_pointer(v) = 0;
  if (!n) return;
  if (n->script_object == v) n->script_object = 0;
  queue_release(vm, n);
}

void element_finalize_op(VM* vm, value v) { node_finalize_op(vm, v); }

void element_scan(VM* vm, value v) {
  native_scan(vm, v);
  xvm* x = machine(vm);
  html::node* n = payload_node(v);
  if (!n || !n->is_element()) return;
  auto* e = static_cast<html::element*>(n);
  if (e->is_document()) {
    auto* d = static_cast<html::document*>(e);
    if (d->script_namespace && x->owns_word(d->script_namespace))
      d->script_namespace = gc_copy_value(vm, d->script_namespace);
  }
  xview::forward_behavior_values(x, e);
  if (e->is_connected()) return;
  // A detached tree keeps the script objects of its nodes while its top is held by script.
  std::vector<html::element*> stack{e};
  while (!stack.empty()) {
    html::element* at = stack.back();
    stack.pop_back();
    for (int i = 0; i < at->child_count(); ++i) {
      html::node* c = at->child(i);
      if (!c) continue;
      forward_cache(x, c);
      if (c->is_element()) {
        auto* ce = static_cast<html::element*>(c);
        if (ce->is_document()) {
          auto* d = static_cast<html::document*>(ce);
          if (d->script_namespace && x->owns_word(d->script_namespace))
            d->script_namespace = gc_copy_value(vm, d->script_namespace);
        }
        xview::forward_behavior_values(x, ce);
        stack.push_back(ce);
      }
    }
  }
}

// The name of the object's script class when it is one (a Class named by a symbol).
bool script_class_name(value v, value* name) {
  value proto = word_at(v, ow_proto);
  if (!is_class_value(proto)) return false;
  value n = word_at(proto, cw_name);
  if (!is_symbol(n)) return false;
  *name = n;
  return true;
}

bool element_print(VM* vm, value v, stream* out, int flags) {
  html::node* n = payload_node(v);
  if (!n || !n->is_element()) {
    out->put_str(flags ? "Element(deleted)" : "{deleted}");
    return true;
  }
  auto* e = static_cast<html::element*>(n);
  // The representation holds the printed text without its angle brackets.
  out->put_str(flags ? "Element(" : "<");
  out->put_str(html::tag::name_of(e->tag_id()).c_str());
  tool::wstring id = e->attributes.get(html::attribute_names::a_id);
  if (!id.is_empty()) {
    out->put_str("#");
    put_text(out, id.view());
  }
  tool::wstring cls = e->attributes.get(html::attribute_names::a_class);
  if (!cls.is_empty()) {
    out->put_str(".");
    put_text(out, cls.view());
  }
  value class_name = 0;
  if (script_class_name(v, &class_name)) {
    out->put_str("/");
    out->print_value(vm, class_name);
  }
  out->put_str(flags ? ")" : ">");
  return true;
}

// The element child at an element index, or null.
html::element* element_child_at(html::element* e, int index) {
  if (index < 0) return nullptr;
  int k = 0;
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* c = e->child(i);
    if (c && c->is_element()) {
      if (k == index) return static_cast<html::element*>(c);
      ++k;
    }
  }
  return nullptr;
}

int element_child_count(html::element* e) {
  int k = 0;
  for (int i = 0; i < e->child_count(); ++i)
    if (html::node* c = e->child(i); c && c->is_element()) ++k;
  return k;
}

html::element* descendant_by_id(html::element* e, tool::wchars id) {
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* c = e->child(i);
    if (!c || !c->is_element()) continue;
    auto* ce = static_cast<html::element*>(c);
    if (ce->attributes.get(html::attribute_names::a_id).view() == id) return ce;
    if (html::element* found = descendant_by_id(ce, id)) return found;
  }
  return nullptr;
}

value element_get_item(VM* vm, value obj, value key) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(obj);
  if (is_int(key)) return e ? x->wrap_element(element_child_at(e, to_int(key))) : NULL_VALUE;
  value found = object_get_item(vm, obj, key);
  if (found == UNDEFINED_VALUE && e && is_symbol(key)) {
    std::u16string name = symbol_name(key);
    if (html::element* d = descendant_by_id(e, tool::wchars(name.data(), name.size()))) return x->wrap_element(d);
  }
  return found;
}

value element_next(VM* vm, value* cursor, value obj, int) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(obj);
  int index = is_int(*cursor) ? to_int(*cursor) + 1 : 0;
  if (!e || index >= element_child_count(e)) {
    *cursor = UNDEFINED_VALUE;
    return VOID_VALUE;
  }
  *cursor = int_value(index);
  value child = x->wrap_element(element_child_at(e, index));
  return make_value_list2(vm, int_value(index), child);
}

// An unstyled connected element is styled first, so that the behaviours its style attaches
// exist and answer.
bool needs_style(html::element* e) {
  return e && e->view() && e->is_connected() && e->current_style() == html::style::shared_empty();
}
void style_for_behaviors(html::element* e) {
  if (needs_style(e)) html::ensure_styled(e, e->view());
}

// The first behaviour of the chain whose passport has the name; null when none has.
html::ctl* behavior_named(html::element* e, value name) {
  html::ctl* found = nullptr;
  e->for_each_behavior([&](html::ctl* b) {
    vom_passport_t* p = b->asset_get_passport();
    if (!p || p->name != uint64_t(name)) return false;
    found = b;
    return true;
  });
  return found;
}

// `el.NAME` where a behaviour's passport is named NAME answers that behaviour's Asset object, ahead
// of the element's own and class properties.
bool element_get_prop(VM* vm, value* obj, value key, value* out) {
  html::element* e = machine(vm)->element_of(*obj);
  if (e && is_symbol(key)) {
    tool::handle<html::element> hold(e);
    // Styling attaches the behaviours the style names; it runs for names a behaviour factory is
    // registered under (passports are named as their behaviours), so that the engine's own
    // lookups of handler names leave the order of styling alone.
    if (needs_style(e)) {
      std::u16string n = symbol_name(key);
      if (html::ctl_factory::find_index(tool::string(tool::wchars(n.data(), n.size())).view()) >= 0)
        style_for_behaviors(e);
    }
    if (html::ctl* b = behavior_named(e, key)) {
      *out = wrap_asset(vm, static_cast<Velkin::om::iasset*>(b));
      return true;
    }
  }
  return object_get_prop(vm, obj, key, out);
}

bool element_set_prop(VM* vm, value obj, value key, value val) {
  xvm* x = machine(vm);
  html::element* e = x->element_of(obj);
  tool::handle<html::element> hold(e);
  protector_t roots(vm, obj, val);  // the write may allocate
  style_for_behaviors(e);
  bool taken = vm->set_prop(obj, key, val);
  if (!e || !e->view() || !is_symbol(key)) return taken;
  std::u16string name = symbol_name(key);
  for (const handler_flag& f : element_handler_flags) {
    if (tool::wchars(name.data(), name.size()) != tool::wstring(tool::chars(f.name)).view()) continue;
    if (is_function(val))
      e->flags |= f.bit;
    else
      e->flags &= ~f.bit;
    return taken;
  }
  if (!taken && name == u"value") {
    tool::value converted;
    to_tool_value(converted, vm, val, false);
    e->view()->set_element_value(e, converted, 0);
    return true;
  }
  return taken;
}

}  // namespace

// ---- Machine operations

bool xvm::owns_word(uint64_t w) const {
  if (!has_tag(w, tag_object)) return false;
  void* p = ptr_of(w);
  return current_space()->holds(p) || spare_space()->holds(p);
}

bool xvm::is_node_object(value v) const { return node_class && has_tag(v, tag_object) && dispatch_of(v) == node_class; }

bool xvm::is_element_object(value v) const {
  return element_class && has_tag(v, tag_object) && dispatch_of(v) == element_class;
}

value xvm::wrap_element(html::element* e) {
  if (!e) return NULL_VALUE;
  if (is_own_wrapper_of(this, e->script_object, e)) return e->script_object;
  return make_wrapper(this, e, element_class);
}

value xvm::wrap_node(html::node* n) {
  if (!n) return NULL_VALUE;
  if (n->is_element()) return wrap_element(static_cast<html::element*>(n));
  if (is_own_wrapper_of(this, n->script_object, n)) return n->script_object;
  return make_wrapper(this, n, node_class);
}

value xvm::cached_element_object(html::node* n) {
  if (!n || !n->script_object) return 0;
  if (is_own_wrapper_of(this, n->script_object, n)) return n->script_object;
  if (owns_word(n->script_object)) n->script_object = 0;
  return 0;
}

html::node* xvm::unwrap_node(value v) {
  if (!is_node_object(v) && !is_element_object(v)) throw_error(err_type_expected, v, "Node");
  return payload_node(v);
}

html::element* xvm::unwrap_element(value v) {
  if (!is_element_object(v)) throw_error(err_type_expected, v, "Element");
  html::node* n = payload_node(v);
  if (n && !n->is_element()) throw_error(err_type_expected, v, "Element");
  return static_cast<html::element*>(n);
}

html::element* xvm::element_of(value v) {
  if (!is_element_object(v)) return nullptr;
  html::node* n = payload_node(v);
  return n && n->is_element() ? static_cast<html::element*>(n) : nullptr;
}

// ---- Registration of the node classes

void register_element_classes(xvm* vm) {
  dispatch* node = vm->define_native_class("Node", node_methods(), node_properties(), nullptr);
  if (!node) vm->throw_error(err_memory);
  node->copy = node_gc_moved;
  node->hash = node_hash;
  node->print = node_print;
  node->finalize = node_finalize_op;
  vm->node_class = node;

  dispatch* element = vm->define_native_class("Element", element_methods(), element_properties(), nullptr);
  if (!element) vm->throw_error(err_memory);
  element->base = node;
  element->copy = node_gc_moved;
  element->hash = node_hash;
  element->print = element_print;
  element->scan = element_scan;
  element->get_item = element_get_item;
  element->get_property = element_get_prop;
  element->set_property = element_set_prop;
  element->next = element_next;
  element->finalize = element_finalize_op;
  element->call_method = element_call_missing_method;
  element->op = element_operator;
  // Element objects find the Node members through the class chain.
  word_at(element->class_value, ow_proto) = node->class_value;
  ++vm->names_epoch;  // a parent changed: remembered lookups are stale
  vm->element_class = element;

  value ns = vm->current_namespace();
  protector_t hold(vm, ns);
  dispatch_of(ns)->define(vm, ns, symbol_of("Behavior"), element->class_value);

  value element_list = vm->new_class(UNDEFINED_VALUE, symbol_of("ElementList"));
  vm->element_list_class = element_list;
  value global = vm->global_namespace();
  protector_t hold_global(vm, global);
  dispatch_of(global)->define(vm, global, symbol_of("ElementList"), vm->element_list_class);
  // NodeList is the machine's only: no global name.
  vm->node_list_class = vm->new_class(UNDEFINED_VALUE, symbol_of("NodeList"));
}

}  // namespace vks
