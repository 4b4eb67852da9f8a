// Element event subscription: `on`, `subscribe` (named or group form), `off`/`unsubscribe` and
// the +, <<, -, >> operators. Handler records are five-slot vectors at the head of the element
// object's list, newest first; the view's event delivery reads them. Every argument is checked
// before the first record is made, so a bad call adds nothing.
#include <string>
#include <vector>

#include "vks/bindings/element_operations.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/event_handlers.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// One piece of a names text: the event name and the namespace (either may be empty).
struct event_piece {
  std::u16string name;
  std::u16string ns;
};

// The characters of a String or the name of a symbol; empty for anything else.
std::u16string names_text(value v) {
  if (is_string(v)) return std::u16string(string_data(v), string_length(v));
  if (is_name_symbol(v)) return symbol_name(v);
  return std::u16string();
}

// Pieces between U+0020 characters (no other white space separates), empty ones skipped, each
// cut at its first "."; with `split_spaces` false the whole text is one piece.
std::vector<event_piece> event_pieces(const std::u16string& text, bool split_spaces = true) {
  std::vector<event_piece> out;
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = split_spaces ? text.find(u' ', from) : std::u16string::npos;
    if (end == std::u16string::npos) end = text.size();
    std::u16string piece = text.substr(from, end - from);
    from = end + 1;
    if (piece.empty()) continue;
    size_t dot = piece.find(u'.');
    if (dot == std::u16string::npos)
      out.push_back({piece, u""});
    else
      out.push_back({piece.substr(0, dot), piece.substr(dot + 1)});
  }
  return out;
}

value symbol_for(const std::u16string& text) { return symbol_of(tool::slice<char16_t>(text.data(), text.size())); }

// For removal an empty part matches any record.
value symbol_or_any(const std::u16string& text) { return text.empty() ? UNDEFINED_VALUE : symbol_for(text); }

bool is_handler(value v) { return is_function(v) || is_native_function(v); }

// ---- on

value element_on(VM* vm, value self, value) {
  machine(vm)->unwrap_element(self);
  value names = arg_at(vm, 0), second = arg_at(vm, 1), third = arg_at(vm, 2);
  value handler = third == UNDEFINED_VALUE ? second : third;
  value selector = third == UNDEFINED_VALUE ? UNDEFINED_VALUE : second;
  std::u16string text = names_text(names);
  if (text.empty()) vm->throw_error(err_type_expected, names, "event name, symbol or string");
  std::vector<event_piece> pieces = event_pieces(text);
  if (pieces.empty()) return self;
  if (!is_handler(handler)) vm->throw_error(err_type_expected, handler, "callback, function");
  if (selector != UNDEFINED_VALUE && !is_string(selector) && !is_name_symbol(selector))
    vm->throw_error(err_type_expected, selector, "selector, symbol or string");
  protector_t hold(vm, self, handler, selector);
  if (is_name_symbol(selector)) {
    std::u16string id = u"#" + symbol_name(selector);
    selector = vm->new_string(id.data(), id.size());
  }
  for (const event_piece& p : pieces) {
    value ns = p.ns.empty() ? UNDEFINED_VALUE : symbol_for(p.ns);
    add_observer(vm, self, handler, symbol_for(p.name), ns, selector);
  }
  return self;
}

// ---- subscribe

// The group form: {handler, flags or undefined, group, null}.
value element_subscribe_group(VM* vm, value self) {
  html::element* e = machine(vm)->unwrap_element(self);
  value handler = UNDEFINED_VALUE;
  int32_t group = 0, flags = -1;
  get_args(vm, "**mi|i", &handler, &group, &flags);
  if (!e) return UNDEFINED_VALUE;
  value flags_slot = flags == -1 ? UNDEFINED_VALUE : int_value(flags == -2 ? 0 : flags);
  value group_slot = int_value(group == -1 || group == -2 ? 0 : group);
  protector_t hold(vm, self, handler);
  add_observer(vm, self, handler, flags_slot, group_slot, NULL_VALUE);
  return self;
}

value element_subscribe(VM* vm, value self, value data) {
  if (is_function(arg_at(vm, 0))) return element_subscribe_group(vm, self);
  return element_on(vm, self, data);
}

// ---- off

value element_off(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  if (!e) return UNDEFINED_VALUE;
  value first = arg_at(vm, 0), second = arg_at(vm, 1);
  protector_t hold(vm, self, first, second);
  if (is_function(first)) return remove_handlers(vm, self, first, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE);
  if (is_int(first)) {
    // Compared with the values the group form stores.
    int32_t group = to_int(first);
    value group_slot = int_value(group == -1 || group == -2 ? 0 : group);
    value flags_slot = UNDEFINED_VALUE;
    if (is_int(second) && to_int(second) != -1) flags_slot = int_value(to_int(second) == -2 ? 0 : to_int(second));
    return remove_handlers(vm, self, UNDEFINED_VALUE, flags_slot, group_slot, UNDEFINED_VALUE);
  }
  if (!is_string(first) && !is_name_symbol(first)) vm->throw_error(err_type_expected, first, "event name or function");
  value handler = UNDEFINED_VALUE, selector = UNDEFINED_VALUE;
  if (is_function(second))
    handler = second;
  else if (is_string(second))
    selector = second;
  else if (second != UNDEFINED_VALUE)
    vm->throw_error(err_type_expected, second, "selector or function");
  protector_t hold_match(vm, handler, selector);
  for (const event_piece& p : event_pieces(names_text(first)))
    self = remove_handlers(vm, self, handler, symbol_or_any(p.name), symbol_or_any(p.ns), selector);
  return self;
}

// ---- Operators

// `element - x` and `element >> x`: by handler, or by "event.namespace" (spaces not special).
value element_remove_observers(VM* vm, value left, value right) {
  if (!machine(vm)->is_element_object(left)) return left;
  if (is_function(right)) return remove_handlers(vm, left, right, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE);
  if (!is_string(right)) vm->throw_error(err_type_expected, right, "event name or function");
  std::vector<event_piece> pieces = event_pieces(names_text(right), false);
  if (pieces.empty())
    return remove_handlers(vm, left, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE);
  return remove_handlers(vm, left, UNDEFINED_VALUE, symbol_or_any(pieces[0].name), symbol_or_any(pieces[0].ns),
                         UNDEFINED_VALUE);
}

}  // namespace

value element_operator(VM* vm, int op, value left, value right) {
  switch (op) {
    case op_ADD:
    case op_SHL:
      if (!is_function(right)) vm->throw_error(err_type_expected, right, "function");
      return add_event_function(vm, left, right);
    case op_SUB:
    case op_SHR:
      return element_remove_observers(vm, left, right);
    default:
      return left;
  }
}

element_rows element_event_rows() {
  static native_method_def methods[] = {
      VKS_METHOD("subscribe", element_subscribe),
      VKS_METHOD("unsubscribe", element_off),
      VKS_METHOD("on", element_on),
      VKS_METHOD("off", element_off),
      VKS_END_METHODS,
  };
  return {methods, nullptr};
}

}  // namespace vks
