// Event handler records and change observers. A record is a FixedVector (function, event,
// namespace, selector, next) linked from the object's handler word; the list ends at null. While
// a handler runs its function word is undefined, so firing the same event from inside it does not
// re-enter it. Every script call here may move the objects: words live in root frames.
#include "vks/interp/event_handlers.h"

#include <cstring>
#include <string>

#include "vks/interp/interpreter.h"
#include "vks/interp/operators.h"
#include "vks/interp/report.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/object.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

enum : unsigned { hr_function = 0, hr_event = 1, hr_namespace = 2, hr_selector = 3, hr_next = 4 };

bool is_end(value record) { return !record || record == NULL_VALUE || record == UNDEFINED_VALUE; }

value& handlers_of(value obj) { return word_at(obj, ow_handlers); }

void require_handler_holder(VM* vm, value obj) {
  if (!has_object_layout(obj)) vm->throw_error(err_type_expected, obj, "object or function");
}

value symbol_or_undefined(const char* text, size_t n) {
  return n ? symbol_of(text, n) : UNDEFINED_VALUE;
}

bool matches(VM* vm, value field, value wanted, bool loose) {
  if (wanted == UNDEFINED_VALUE) return true;
  return loose ? equal_values(vm, field, wanted) : field == wanted;
}

// Splits "event.namespace" at the first dot into two symbols (undefined for an empty part).
void split_event_name(const std::u16string& name, value* event, value* ns) {
  size_t dot = name.find(u'.');
  std::u16string e = name.substr(0, dot);
  std::u16string n = dot == std::u16string::npos ? std::u16string() : name.substr(dot + 1);
  *event = e.empty() ? UNDEFINED_VALUE : symbol_of(e.c_str(), e.size());
  *ns = n.empty() ? UNDEFINED_VALUE : symbol_of(n.c_str(), n.size());
}

value& observer_of(value obj) {
  return word_at(obj, is_array(obj) ? unsigned(aw_observer) : unsigned(ow_observer));
}

// The name a function was declared with, compared with a symbol.
bool function_named(value fn, value name) {
  if (!is_function(fn)) return false;
  value code = word_at(fn, fw_code);
  if (!is_of(code, &compiled_code_dispatch)) return false;
  value n = vector_item(code, ci_name);
  if (n == name) return true;
  return is_string(n) && symbol_name(name) == std::u16string(string_data(n), string_length(n));
}

}  // namespace

value add_observer(VM* vm, value obj, value fn, value event, value ns, value selector) {
  require_handler_holder(vm, obj);
  protector_t hold(vm, obj, fn, event, ns);
  protector_t hold_selector(vm, selector);
  value record = vm->new_vector(5, &fixed_vector_dispatch);
  vector_item(record, hr_function) = fn;
  vector_item(record, hr_event) = event;
  vector_item(record, hr_namespace) = ns;
  vector_item(record, hr_selector) = selector;
  value head = handlers_of(obj);
  vector_item(record, hr_next) = is_end(head) ? NULL_VALUE : head;
  handlers_of(obj) = record;
  return obj;
}

void add_observer_named(VM* vm, value obj, value fn, const char* name, const char* selector) {
  const char* dot = std::strchr(name, '.');
  size_t event_length = dot ? size_t(dot - name) : std::strlen(name);
  value event = symbol_or_undefined(name, event_length);
  value ns = dot ? symbol_or_undefined(dot + 1, std::strlen(dot + 1)) : UNDEFINED_VALUE;
  value sel = selector ? symbol_or_undefined(selector, std::strlen(selector)) : UNDEFINED_VALUE;
  add_observer(vm, obj, fn, event, ns, sel);
}

value add_event_function(VM* vm, value obj, value fn) {
  value code = is_function(fn) ? word_at(fn, fw_code) : 0;
  value descriptor = code && is_of(code, &compiled_code_dispatch) ? vector_item(code, ci_name) : 0;
  if (!descriptor || !is_tuple(descriptor) || tuple_count(descriptor) < 3)
    vm->throw_error(err_type_expected, fn, "event function");
  value* items = tuple_items(descriptor);
  return add_observer(vm, obj, fn, items[0], items[1], items[2]);
}

value remove_handlers(VM* vm, value obj, value fn, value event, value ns, value selector) {
  require_handler_holder(vm, obj);
  protector_t hold(vm, obj, fn, event, ns);
  protector_t hold_selector(vm, selector);
  // The selector comparison may run script (loose equality converts), so the walk re-reads the
  // link it stands on after each test.
  value previous = 0;
  value record = handlers_of(obj);
  protector_t hold_walk(vm, previous, record);
  while (!is_end(record)) {
    bool hit = matches(vm, vector_item(record, hr_function), fn, false) &&
               matches(vm, vector_item(record, hr_event), event, false) &&
               matches(vm, vector_item(record, hr_namespace), ns, false) &&
               matches(vm, vector_item(record, hr_selector), selector, true);
    value next = vector_item(record, hr_next);
    if (hit) {
      if (previous)
        vector_item(previous, hr_next) = next;
      else
        handlers_of(obj) = next;
    } else {
      previous = record;
    }
    record = next;
  }
  return obj;
}

value remove_observer(VM* vm, value obj, value what) {
  if (is_string(what) || is_symbol(what)) {
    std::u16string name =
        is_string(what) ? std::u16string(string_data(what), string_length(what)) : symbol_name(what);
    value event, ns;
    split_event_name(name, &event, &ns);
    return remove_handlers(vm, obj, UNDEFINED_VALUE, event, ns, UNDEFINED_VALUE);
  }
  if (is_function(what))
    return remove_handlers(vm, obj, what, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE);
  vm->throw_error(err_type_expected, what, "function or string");
}

namespace {

// Calls every handler of event in list order; arg_of gives each call's argument count and
// argument. Returns the number called and whether one returned true.
template <typename ArgOf>
int fire(VM* vm, value obj, value event, bool* handled, ArgOf&& arg_of) {
  require_handler_holder(vm, obj);
  int called = 0;
  value record = handlers_of(obj), next = 0, fn = 0, arg = 0;
  protector_t hold(vm, obj, event, record, next);
  protector_t hold_call(vm, fn, arg);
  for (; !is_end(record); record = next) {
    next = vector_item(record, hr_next);
    fn = vector_item(record, hr_function);
    if (vector_item(record, hr_event) != event || !is_function(fn)) continue;
    int n = arg_of(&arg);
    vector_item(record, hr_function) = UNDEFINED_VALUE;
    ++called;
    try {
      value ns = word_at(fn, fw_ns);
      auto_scope scope(vm, has_object_layout(ns) ? ns : vm->current_namespace());
      value r = call_function_from_native(vm, fn, obj, &arg, n);
      vector_item(record, hr_function) = fn;
      if (r == TRUE_VALUE) *handled = true;
    } catch (const script_exception& e) {
      if (e.code == err_exit) {
        vector_item(record, hr_function) = fn;
        throw;
      }
      // The failing handler is dropped everywhere on this object and the error reported.
      vector_item(record, hr_function) = fn;
      value error = vm->accumulator;
      protector_t hold_error(vm, error);
      remove_handlers(vm, obj, fn, UNDEFINED_VALUE, UNDEFINED_VALUE, UNDEFINED_VALUE);
      vm->accumulator = error;
      report_unhandled_exception(vm, vm->unhandled_handler);
    }
  }
  return called;
}

}  // namespace

value fire_observers(VM* vm, value obj, value event, value data) {
  bool handled = false;
  protector_t hold(vm, data);
  int called = fire(vm, obj, event, &handled, [&](value* arg) {
    *arg = data ? data : UNDEFINED_VALUE;
    return data ? 1 : 0;
  });
  if (!called) return NULL_VALUE;
  return bool_value(handled);
}

bool fire_event_args(VM* vm, value obj, value event, const std::function<value()>& produce) {
  bool handled = false;
  fire(vm, obj, event, &handled, [&](value* arg) {
    *arg = produce ? produce() : UNDEFINED_VALUE;
    return 1;
  });
  return handled;
}

// ---- Change observers

value change_observer_add(VM* vm, value obj, value fn) {
  if (!is_object_or_array(obj)) vm->throw_error(err_type_expected, obj, "Object or Array");
  value& slot = observer_of(obj);
  if (!slot || slot == UNDEFINED_VALUE) {
    slot = fn;
  } else if (is_array(slot)) {
    for (uint32_t i = 0; i < array_length(slot); ++i)
      if (vector_item(word_at(slot, aw_items), i) == fn) return UNDEFINED_VALUE;
    value list = slot;
    array_push(vm, list, fn);
  } else if (slot != fn) {
    protector_t hold(vm, obj, fn);
    value list = vm->new_array(2);
    array_store(list, 0, observer_of(obj));
    array_store(list, 1, fn);
    observer_of(obj) = list;
  }
  return UNDEFINED_VALUE;
}

value change_observer_remove(VM* vm, value obj, value what) {
  if (!is_object_or_array(obj)) vm->throw_error(err_type_expected, obj, "Object or Array");
  value& slot = observer_of(obj);
  auto hit = [&](value fn) { return is_symbol(what) ? function_named(fn, what) : fn == what; };
  if (is_array(slot)) {
    value items = word_at(slot, aw_items);
    uint32_t n = array_length(slot);
    for (uint32_t i = 0; i < n; ++i) {
      if (!hit(vector_item(items, i))) continue;
      for (uint32_t j = i + 1; j < n; ++j) vector_item(items, j - 1) = vector_item(items, j);
      word_at(slot, aw_length) = n - 1;
      break;
    }
    if (array_length(slot) == 1) slot = vector_item(items, 0);
  } else if (slot && hit(slot)) {
    slot = 0;
  }
  return UNDEFINED_VALUE;
}

value change_observer_each(VM* vm, value obj, value fn) {
  if (!is_object_or_array(obj)) vm->throw_error(err_type_expected, obj, "Object or Array");
  value observer = observer_of(obj);
  if (!observer || observer == UNDEFINED_VALUE) return UNDEFINED_VALUE;
  protector_t hold(vm, obj, fn, observer);
  if (!is_array(observer)) return call_function_from_native(vm, fn, obj, &observer, 1);
  for (uint32_t i = array_length(observer); i-- > 0;) {
    if (i >= array_length(observer)) continue;  // the callback may shrink the list
    value item = vector_item(word_at(observer, aw_items), i);
    if (!is_callable(item)) continue;
    if (call_function_from_native(vm, fn, obj, &item, 1) == TRUE_VALUE) return TRUE_VALUE;
  }
  return FALSE_VALUE;
}

// ---- Operators

value object_operator(VM* vm, int op, value left, value right) {
  switch (op) {
    case op_ADD:
    case op_SHL: return add_event_function(vm, left, right);
    case op_SUB:
    case op_SHR: return remove_observer(vm, left, right);
    default: return left;
  }
}

value native_object_operator(VM* vm, int op, value left, value right) {
  switch (op) {
    case op_ADD:
    case op_SHL:
      if (!is_object(left)) vm->throw_error(err_type_expected, left, "object");
      return add_event_function(vm, left, right);
    case op_SUB:
    case op_SHR: return remove_observer(vm, left, right);
    default: vm->throw_error(39, operator_text(op), left, right);
  }
}

}  // namespace vks
