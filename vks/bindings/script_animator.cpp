// The script animator and `animate` of Element: the options form ({step, completion, duration})
// and the function form (step[, completion][, duration]).
#include "vks/bindings/script_animator.h"

#include <cmath>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/interp/value_kinds.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace html {

namespace {

constexpr int32_t frame_ms = 16;  // the engine's frame step
const int script_animator_tag = 0;

// Clock readings compare by their signed 32-bit difference: the millisecond clock wraps.
int32_t clock_difference(int32_t later, int32_t earlier) { return int32_t(uint32_t(later) - uint32_t(earlier)); }

}  // namespace

script_animator::script_animator(vks::xvm* vm, vks::value step_fn, vks::value completion_fn, int32_t end)
    : machine(vm), end_time(end) {
  step_function.pin(vm, step_fn);
  if (completion_fn != vks::UNDEFINED_VALUE) completion_function.pin(vm, completion_fn);
}

script_animator::~script_animator() { unpin(); }

const void* script_animator::type_tag() const { return &script_animator_tag; }

void script_animator::unpin() {
  step_function.unpin();
  completion_function.unpin();
}

vks::value script_animator::progress_at(int32_t now) const {
  if (end_time == 0) return vks::float_value(0);
  double p = double(clock_difference(now, start_time)) / double(clock_difference(end_time, start_time));
  if (std::isnan(p)) return vks::symbol_of("NaN");
  if (std::isinf(p)) return vks::symbol_of("Inf");
  return vks::float_value(p);
}

bool script_animator::call(html::view* v, html::element* e, vks::value fn, const vks::value* args, int n,
                           vks::value* result) {
  auto* xv = dynamic_cast<vks::xview*>(v);
  html::document* d = e->document();
  if (!xv || !d || !machine) return false;
  vks::xvm* vm = machine.ptr();
  vks::value self = vm->wrap_element(e);
  vks::protector_t hold(vm, self, fn);
  bool raised = false;
  *result = xv->call_script(fn, self, args, n, vks::xview::namespace_of(d), &raised);
  return !raised;
}

int32_t script_animator::start(html::view* v, html::element* e, const html::style*, const html::style*) {
  return step(v, e, int32_t(v->ms_clock()));
}

int32_t script_animator::step(html::view* v, html::element* e, int32_t now) {
  if (stopped || !step_function.is_pinned() || !vks::is_function(step_function.get()) || !e->document()) return 0;
  if (end_time != 0 && clock_difference(now, end_time) > 0) return 0;
  tool::handle<html::element> hold(e);
  tool::handle<script_animator> self_hold(this);
  vks::value arg = progress_at(now), result = vks::UNDEFINED_VALUE;
  if (!call(v, e, step_function.get(), &arg, 1, &result)) return 0;
  if (vks::is_int(result)) return vks::to_int(result) > 0 ? vks::to_int(result) : 0;
  if (vks::has_tag(result, vks::tag_duration)) return vks::to_int(result) > 0 ? vks::to_int(result) : 0;
  if (result == vks::TRUE_VALUE) return frame_ms;
  if (result == vks::VOID_VALUE && end_time != 0) return frame_ms;
  return 0;
}

void script_animator::stop(html::view* v, html::element* e) {
  if (stopped) return;
  stopped = true;
  tool::handle<html::element> hold(e);
  tool::handle<script_animator> self_hold(this);
  if (e->document()) {
    vks::value result = vks::UNDEFINED_VALUE;
    if (step_function.is_pinned() && vks::is_function(step_function.get())) {
      vks::value last = vks::float_value(1.0);
      call(v, e, step_function.get(), &last, 1, &result);
    }
    if (completion_function.is_pinned()) call(v, e, completion_function.get(), nullptr, 0, &result);
  }
  unpin();
  if (v) v->recheck_mouse(true);
}

}  // namespace html

namespace vks {

namespace {

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

bool is_duration(value v) { return has_tag(v, tag_duration); }

// A property of the options object; undefined when absent.
value option(VM* vm, value obj, const char* name) {
  value found = UNDEFINED_VALUE;
  protector_t hold(vm, obj, found);
  if (!get_property(vm, &obj, symbol_of(name), &found)) return UNDEFINED_VALUE;
  return found;
}

// animate({step, completion, duration}) or animate(step[, completion][, duration]).
value element_animate(VM* vm, value self, value) {
  auto* x = static_cast<xvm*>(vm);
  tool::handle<html::element> e(x->element_of(self));
  if (!e) return UNDEFINED_VALUE;
  value first = arg_at(vm, 0), step = UNDEFINED_VALUE, completion = UNDEFINED_VALUE, duration = UNDEFINED_VALUE;
  protector_t hold(vm, self, first, step);
  protector_t hold_more(vm, completion, duration);
  if (is_plain_object(first)) {
    step = option(vm, first, "step");
    if (step == UNDEFINED_VALUE) vm->throw_error(err_text, "no step function");
    if (!is_function(step)) vm->throw_error(err_type_expected, step, "Function");
    completion = option(vm, first, "completion");
    if (completion != UNDEFINED_VALUE && !is_function(completion))
      vm->throw_error(err_type_expected, completion, "Function");
    duration = option(vm, first, "duration");
    if (duration != UNDEFINED_VALUE && !is_int(duration) && !is_duration(duration))
      vm->throw_error(err_type_expected, duration, "duration");
  } else {
    step = first;
    if (!is_function(step)) vm->throw_error(err_type_expected, step, "Function");
    value second = arg_at(vm, 1);
    if (is_function(second)) {
      completion = second;
      duration = arg_at(vm, 2);
    } else {
      duration = second;
    }
    if (duration != UNDEFINED_VALUE && !is_int(duration) && !is_duration(duration))
      vm->throw_error(err_type_expected, duration, "integer or duration");
  }
  html::view* v = e->view();
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::view> hold_view(v);
  int32_t ms = duration == UNDEFINED_VALUE ? 0 : to_int(duration);
  int32_t end = ms > 0 ? int32_t(v->ms_clock() + uint32_t(ms)) : 0;
  tool::handle<html::script_animator> a(new html::script_animator(x, step, completion, end));
  v->start_animation(e, a, nullptr, nullptr);
  return self;
}

native_method_def animate_methods[] = {
    VKS_METHOD("animate", element_animate),
    VKS_END_METHODS,
};

}  // namespace

element_rows element_animate_rows() { return {animate_methods, nullptr}; }

}  // namespace vks
