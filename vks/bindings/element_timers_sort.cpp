// Element timers that call a script function, and the sort of an element's element children by
// a script comparator.
#include "html/dom/element.h"
#include "html/view/view.h"
#include "vks/bindings/element_sort.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/event_delivery.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

// ---- timer

// timer(delay, function[, exact]): arms a script timer of the element. Unless `exact` is true,
// the element's timers of the same function or of another closure of its code go first; a delay
// of 0 only stops them (with `exact`, only the timer of this very function value).
value element_timer(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  value delay = arg_at(vm, 0), fn = arg_at(vm, 1);
  if (!is_int(delay) && !has_tag(delay, tag_duration)) vm->throw_error(err_type_expected, delay, "integer or duration");
  if (!is_function(fn)) vm->throw_error(err_type_expected, fn, "function");
  bool exact = arg_at(vm, 2) == TRUE_VALUE;
  int32_t ms = to_int(delay);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  uint64_t id = fn;
  if (ms == 0 && exact) {
    v->kill_timer(e, id, script_timer_kind);
    return UNDEFINED_VALUE;
  }
  if (ms == 0 || !exact) {
    value code = word_at(fn, fw_code);
    v->remove_timers_if(e, [id, code](uint64_t user_id, uint32_t kind) {
      if (kind != script_timer_kind) return false;
      return user_id == id || (is_function(value(user_id)) && word_at(value(user_id), fw_code) == code);
    });
  }
  if (ms != 0) v->set_timer(e, uint32_t(ms), id, script_timer_kind);
  return UNDEFINED_VALUE;
}

// ---- sort

// sort(comparator[, start[, count]]): a comes before b when the comparator answers a negative
// integer for (a, b).
value element_sort(VM* vm, value self, value) {
  xvm* x = machine(vm);
  tool::handle<html::element> e = x->unwrap_element(self);
  value fn = arg_at(vm, 0);
  if (!is_function(fn)) vm->throw_error(err_type_expected, fn, "function");
  int32_t start = 0, count = -1;
  if (argn(vm) > 1 && arg_at(vm, 1) != UNDEFINED_VALUE) {
    value s = arg_at(vm, 1);
    if (!is_int(s)) vm->throw_error(err_type_expected, s, "integer");
    start = to_int(s) < 0 ? 0 : to_int(s);
  }
  if (argn(vm) > 2 && arg_at(vm, 2) != UNDEFINED_VALUE) {
    value c = arg_at(vm, 2);
    if (!is_int(c)) vm->throw_error(err_type_expected, c, "integer");
    count = to_int(c);
  }
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::view> hold_view(v);
  size_t first = size_t(start);
  size_t end = count < 0 ? SIZE_MAX : first + size_t(count);
  value receiver = self;
  protector_t hold(vm, fn, receiver);
  sort_elements(e, v, first, end, [&](html::element* a, html::element* b) {
    value args[2] = {x->wrap_element(a), UNDEFINED_VALUE};
    protector_t hold_a(vm, args[0]);
    args[1] = x->wrap_element(b);
    value r = call_function(vm, fn, receiver, args, 2);
    return is_int(r) && to_int(r) < 0;
  });
  return UNDEFINED_VALUE;
}

native_method_def method_rows[] = {
    VKS_METHOD("timer", element_timer),
    VKS_METHOD("sort", element_sort),
    VKS_END_METHODS,
};

}  // namespace

element_rows element_timer_sort_rows() { return {method_rows, nullptr}; }

}  // namespace vks
