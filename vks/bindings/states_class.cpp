// The States class: an element's state word seen through the States typed view of its Element
// object (no object of its own), with one Boolean property per state flag, item access by state
// name or bits, the methods get, set and clear, the element properties value, screen,
// awaitsDraw, delayedLayout, allowReconciliation and flowType, and the Element row `state` that
// hands the view out.
#include "html/css/element_state.h"
#include "html/css/style_script.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/layout/layout_factory.h"
#include "html/view/ctl.h"
#include "html/view/view.h"
#include "tool/utf8.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/name_symbols.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/view_window.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/bridge.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

// The States view is the third of the Element record's typed views.
constexpr unsigned states_tag = tag_object + 3;
// The bits a flag reads and writes.
constexpr uint64_t flag_mask = html::element_state::settable_mask;

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

bool is_states_view(VM* vm, value v) {
  return !is_float(v) && tag_of(v) == states_tag && dispatch_of(v) == machine(vm)->states_class;
}

// The element a States view designates; null for any other value or a dead wrapper.
html::element* states_element_of(VM* vm, value v) {
  if (!is_states_view(vm, v)) return nullptr;
  return machine(vm)->element_of(ptr_value(ptr_of(v)));
}

uint64_t effective_state(html::element* e) {
  uint64_t word = 0;
  e->state_bits(word, true);
  return word;
}

// A flag changes only when it has to: set when none of its bits is set in the element's own word,
// cleared when any is.
void set_bits_if_clear(html::element* e, uint64_t bits) {
  if (!(e->state & bits)) html::set_states(e, bits, e->view());
}
void clear_bits_if_set(html::element* e, uint64_t bits) {
  if (e->state & bits) html::reset_states(e, bits, e->view());
}

value states_flag_get(VM* vm, value self, uint64_t mask) {
  html::element* e = states_element_of(vm, self);
  if (!e) return UNDEFINED_VALUE;
  mask &= flag_mask;
  return bool_value((effective_state(e) & mask) == mask);
}

void states_flag_set(VM* vm, value self, value val, uint64_t mask) {
  html::element* e = states_element_of(vm, self);
  if (!e) return;
  tool::handle<html::element> hold(e);
  mask &= flag_mask;
  if (is_true(val))
    set_bits_if_clear(e, mask);
  else
    clear_bits_if_set(e, mask);
}

// ---- Flag properties: the row's data is the index of its bits here.

constexpr uint64_t flag_bits[] = {
    0x1,          0x2,          0x4,          0x8,        0x100000000000000,
    0x10,         0x20,         0x40,         0x80000000, 0x800000000,
    0x80,         0x100,        0x200,        0x400,      0x800,
    0x100000000,  0x1000,       0x2000,       0x4000,     0x8000,
    0x10000,      0x20000,      0x40000,      0x80000,    0x100000,
    0x200000,     0x400000,     0x800000,     0x1000000,  0x4000000,
    0x8000000,    0x40000000,   0x10000000,   0x20000000, 0x4000000000,
    0x8000000000, 0x1000000000, 0x2000000000,
};

uint64_t bits_of(value data) { return flag_bits[to_int(data)]; }

value flag_get(VM* vm, value self, value data) { return states_flag_get(vm, self, bits_of(data)); }
void flag_set(VM* vm, value self, value val, value data) { states_flag_set(vm, self, val, bits_of(data)); }

// expanded and collapsed: a boolean sets or clears the own bit (the other follows it); any other
// value clears both.
void pair_set(VM* vm, value self, value val, uint64_t bit) {
  if (is_bool(val)) {
    states_flag_set(vm, self, val, bit);
    return;
  }
  if (html::element* e = states_element_of(vm, self)) {
    tool::handle<html::element> hold(e);
    clear_bits_if_set(e, html::state_expanded | html::state_collapsed);
  }
}
void expanded_set(VM* vm, value self, value val, value) { pair_set(vm, self, val, 0x200); }
void collapsed_set(VM* vm, value self, value val, value) { pair_set(vm, self, val, 0x400); }

// focusable reads the resulting focusability; a write forces it on (bit 33) or off (bit 34), any
// other value drops both.
constexpr uint64_t force_focusable = 0x200000000, force_not_focusable = 0x400000000;
void focusable_set(VM* vm, value self, value val, value) {
  html::element* e = states_element_of(vm, self);
  if (!e) return;
  tool::handle<html::element> hold(e);
  if (val == TRUE_VALUE)
    set_bits_if_clear(e, force_focusable);
  else if (val == FALSE_VALUE)
    set_bits_if_clear(e, force_not_focusable);
  else
    clear_bits_if_set(e, force_focusable | force_not_focusable);
}

#define FLAG_ROW(name, index, setter) \
  { nullptr, 0, name, flag_get, setter, int_value(index) }

// ---- The other properties

value value_get(VM* vm, value self, value) {
  html::element* e = states_element_of(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::value out;
  v->get_element_value(e, out, 0);
  return to_script_value(vm, out);
}

void value_set(VM* vm, value self, value val, value) {
  html::element* e = states_element_of(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return;
  tool::value converted;
  to_tool_value(converted, vm, val, false);
  v->set_element_value(e, converted, 0);
}

value screen_get(VM* vm, value self, value) {
  html::element* e = states_element_of(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  auto* xv = dynamic_cast<xview*>(v);
  return int_value(xv ? xv->window_ops().screen_index(*xv) : -1);
}

value awaits_draw_get(VM* vm, value self, value) {
  html::element* e = states_element_of(vm, self);
  return e ? bool_value(!(e->flags & html::flag_painted)) : UNDEFINED_VALUE;
}

void awaits_draw_set(VM* vm, value self, value val, value) {
  html::element* e = states_element_of(vm, self);
  if (!e) return;
  if (is_true(val))
    e->flags &= ~html::flag_painted;
  else
    e->flags |= html::flag_painted;
}

value delayed_layout_get(VM* vm, value self, value) {
  html::element* e = states_element_of(vm, self);
  return e ? bool_value(e->flags & html::flag_deferrable) : UNDEFINED_VALUE;
}

void delayed_layout_set(VM* vm, value self, value val, value) {
  html::element* e = states_element_of(vm, self);
  if (!e) return;
  if (val == TRUE_VALUE)
    e->flags |= html::flag_deferrable;
  else
    e->flags &= ~html::flag_deferrable;
}

value allow_reconciliation_get(VM* vm, value self, value) {
  html::element* e = states_element_of(vm, self);
  if (!e) return UNDEFINED_VALUE;
  if (e->reconciliation == html::reconcile_never) return FALSE_VALUE;
  if (e->reconciliation == html::reconcile_always) return TRUE_VALUE;
  html::ctl* first = e->first_behavior();
  return bool_value(!first || first->reconciliation_target(e->view(), e));
}

void allow_reconciliation_set(VM* vm, value self, value val, value) {
  html::element* e = states_element_of(vm, self);
  if (!e) return;
  e->reconciliation = val == TRUE_VALUE    ? html::reconcile_always
                      : val == FALSE_VALUE ? html::reconcile_never
                                           : html::reconcile_default;
}

value flow_type_get(VM* vm, value self, value) {
  html::element* e = states_element_of(vm, self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  html::ensure_styled(e, v);
  static const char* const kinds[] = {
      "default", "vertical", "horizontal", "horizontal-flow", "vertical-flow", "grid", nullptr, "table", "table-fixed",
      "stack",   "text",     "table-row",  "table-body",      "columns",       "null", "image", "svg",   "svg-child",
  };
  int kind = e->layout_kind();
  if (kind < 0 || size_t(kind) >= std::size(kinds) || !kinds[kind]) return UNDEFINED_VALUE;
  return symbol_of(kinds[kind]);
}

// ---- Methods

html::element* method_element(VM* vm, value self) {
  if (!is_states_view(vm, self)) vm->throw_error(err_type_expected, self, "States");
  return states_element_of(vm, self);
}

uint64_t bits_arg(VM* vm, int i) {
  value v = arg_at(vm, i);
  if (!is_int(v)) vm->throw_error(err_type_expected, v, "integer");
  return uint64_t(uint32_t(to_int(v)));
}

value states_get(VM* vm, value self, value) {
  html::element* e = method_element(vm, self);
  uint32_t mask = argn(vm) > 0 ? uint32_t(bits_arg(vm, 0)) : 0xFFFFFFFFu;
  if (!e) return UNDEFINED_VALUE;
  return int_value(int32_t(uint32_t(effective_state(e)) & mask));
}

value states_set(VM* vm, value self, value) {
  html::element* e = method_element(vm, self);
  uint64_t bits = bits_arg(vm, 0);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  set_bits_if_clear(e, bits);
  return UNDEFINED_VALUE;
}

value states_clear(VM* vm, value self, value) {
  html::element* e = method_element(vm, self);
  uint64_t bits = bits_arg(vm, 0);
  if (!e) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  clear_bits_if_set(e, bits);
  return UNDEFINED_VALUE;
}

// ---- Class operations

bool states_get_prop(VM* vm, value* obj, value key, value* out) {
  dispatch* d = dispatch_of(*obj);
  return get_class_member(vm, d->class_value, *obj, key, out);
}

// Table properties run their setter (error 17 without one); other names are declined.
bool states_set_prop(VM* vm, value obj, value key, value val) {
  dispatch* d = dispatch_of(obj);
  return set_class_member(vm, d->class_value, obj, key, val);
}

// The bits an item key names: a state name (String or symbol) or integer bits; false for
// anything else.
bool item_bits(value key, uint64_t& out) {
  if (is_int(key)) {
    out = uint64_t(uint32_t(to_int(key)));
    return true;
  }
  tool::wstring name;
  if (is_string(key)) {
    name = string_text(key);
  } else if (is_name_symbol(key)) {
    std::u16string s = symbol_name(key);
    name = tool::wstring(tool::wchars(s.data(), s.size()));
  } else {
    return false;
  }
  tool::string utf8 = tool::to_utf8(name.view());
  return html::state_name_to_bit(utf8.view(), out);
}

value states_get_item(VM* vm, value obj, value key) {
  uint64_t bits = 0;
  if (!item_bits(key, bits)) vm->throw_error(err_type_expected, key, "valid state identifier");
  html::element* e = states_element_of(vm, obj);
  if (!e) return UNDEFINED_VALUE;
  return bool_value((effective_state(e) & bits) != 0);
}

// Item writes ask for the change whatever the current bits are.
void states_set_item(VM* vm, value obj, value key, value val) {
  uint64_t bits = 0;
  if (!item_bits(key, bits)) vm->throw_error(err_type_expected, key, "bad state identifier");
  html::element* e = states_element_of(vm, obj);
  if (!e) return;
  tool::handle<html::element> hold(e);
  if (is_true(val))
    html::set_states(e, bits, e->view());
  else
    html::reset_states(e, bits, e->view());
}

bool states_print(VM* vm, value v, stream* out, int flags) {
  value obj = ptr_value(ptr_of(v));
  return dispatch_of(obj)->print(vm, obj, out, flags);
}

void finalize_nothing(VM*, value) {}

// ---- The Element row

value element_state(VM* vm, value self, value) {
  if (!machine(vm)->is_element_object(self)) return UNDEFINED_VALUE;
  return ptr_value(ptr_of(self), states_tag);
}

}  // namespace

element_rows element_states_rows() {
  static const native_property_def properties[] = {
      VKS_PROPERTY("state", element_state, nullptr),
      VKS_END_PROPERTIES,
  };
  return {nullptr, properties};
}

void register_states_class(xvm* vm) {
  static native_method_def methods[] = {
      VKS_METHOD("get", states_get),
      VKS_METHOD("set", states_set),
      VKS_METHOD("clear", states_clear),
      VKS_END_METHODS,
  };
  static native_property_def props[] = {
      FLAG_ROW("link", 0, flag_set),
      FLAG_ROW("hover", 1, flag_set),
      FLAG_ROW("active", 2, flag_set),
      FLAG_ROW("focus", 3, flag_set),
      FLAG_ROW("ownsfocus", 4, nullptr),
      FLAG_ROW("visited", 5, flag_set),
      FLAG_ROW("current", 6, flag_set),
      FLAG_ROW("checked", 7, flag_set),
      FLAG_ROW("unchecked", 8, flag_set),
      FLAG_ROW("selected", 9, flag_set),
      FLAG_ROW("disabled", 10, flag_set),
      FLAG_ROW("readonly", 11, flag_set),
      FLAG_ROW("expanded", 12, expanded_set),
      FLAG_ROW("collapsed", 13, collapsed_set),
      FLAG_ROW("incomplete", 14, flag_set),
      FLAG_ROW("invalid", 15, flag_set),
      FLAG_ROW("animating", 16, nullptr),
      FLAG_ROW("focusable", 17, focusable_set),
      FLAG_ROW("anchor", 18, flag_set),
      FLAG_ROW("synthetic", 19, flag_set),
      FLAG_ROW("ownspopup", 20, nullptr),
      FLAG_ROW("tabfocus", 21, flag_set),
      FLAG_ROW("empty", 22, nullptr),
      FLAG_ROW("busy", 23, flag_set),
      FLAG_ROW("dragover", 24, flag_set),
      FLAG_ROW("droptarget", 25, flag_set),
      FLAG_ROW("moving", 26, flag_set),
      FLAG_ROW("copying", 27, flag_set),
      FLAG_ROW("dragsource", 28, flag_set),
      FLAG_ROW("pressed", 29, flag_set),
      FLAG_ROW("popup", 30, flag_set),
      FLAG_ROW("ready", 31, flag_set),
      FLAG_ROW("isltr", 32, nullptr),
      FLAG_ROW("isrtl", 33, nullptr),
      FLAG_ROW("hoverLeft", 34, nullptr),
      FLAG_ROW("hoverRight", 35, nullptr),
      FLAG_ROW("hoverTop", 36, nullptr),
      FLAG_ROW("hoverBottom", 37, nullptr),
      VKS_PROPERTY("value", value_get, value_set),
      VKS_PROPERTY("screen", screen_get, nullptr),
      VKS_PROPERTY("awaitsDraw", awaits_draw_get, awaits_draw_set),
      VKS_PROPERTY("delayedLayout", delayed_layout_get, delayed_layout_set),
      VKS_PROPERTY("allowReconciliation", allow_reconciliation_get, allow_reconciliation_set),
      VKS_PROPERTY("flowType", flow_type_get, nullptr),
      VKS_END_PROPERTIES,
  };
  static_assert(std::size(flag_bits) == 38);
  dispatch* d = vm->define_native_class("States", methods, props, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->get_property = states_get_prop;
  d->set_property = states_set_prop;
  d->get_item = states_get_item;
  d->set_item = states_set_item;
  d->remove = nullptr;
  d->next = nullptr;
  d->print = states_print;
  d->finalize = finalize_nothing;
  d->expando = nullptr;
  vm->states_class = d;

  // The third of the Element record's typed views; the views not yet registered answer as the
  // element object itself.
  dispatch* element = vm->element_class;
  if (!element) return;
  for (dispatch*& view : vm->element_views)
    if (!view) view = element;
  vm->element_views[2] = d;
  element->sub_types = vm->element_views;
}

}  // namespace vks
