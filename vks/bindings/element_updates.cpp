// Element updates and synthetic input: `update` (restyle and repaint, or a function run as a
// transition), `refresh` of a rectangle, the mouse `capture`, `post` of a function, behaviour
// events sent or posted as if the engine had made them, key and mouse events, the state-word
// methods `getState`, `setState` and `clearState`, and the class's STATE_ constants.
#include <memory>

#include "html/css/element_state.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/layout/layout_factory.h"
#include "html/paint/effect_animator.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/subscription.h"
#include "html/view/view.h"
#include "pal/window/input.h"
#include "vks/bindings/binding_utils.h"
#include "vks/bindings/element_table.h"
#include "vks/bindings/name_symbols.h"
#include "vks/bindings/registration.h"
#include "vks/bindings/script_post.h"
#include "vks/bindings/xview.h"
#include "vks/bindings/xvm.h"
#include "vks/bridge/bridge.h"
#include "vks/interp/report.h"
#include "vks/runtime/compare.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/members.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/tool_value.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }

int argn(VM* vm) { return vm->arg_count() - 2; }
value arg_at(VM* vm, int i) { return i < argn(vm) ? *vm->arg(3 + i) : UNDEFINED_VALUE; }

bool is_nothing(value v) { return v == UNDEFINED_VALUE || v == NULL_VALUE; }

// The text of a String or the name of a symbol; empty for anything else.
tool::wstring name_text(value v) {
  if (is_string(v)) return string_text(v);
  if (is_name_symbol(v)) {
    std::u16string s = symbol_name(v);
    return tool::wstring(tool::wchars(s.data(), s.size()));
  }
  return tool::wstring();
}

// ---- update

// The state a transition's callback keeps: the function and, once it ran, its answer. The
// machine is held first so that the pins go before it.
struct update_call {
  tool::handle<xvm> vm;
  pinned_value fn;
  pinned_value result;
  bool ran = false;
};

value update_as_transition(xvm* vm, html::element* e, html::view* v, value fn, value options) {
  html::effect_update_options opts;
  if (is_plain_object(options)) {
    tool::value map;
    to_tool_value(map, vm, options, false);
    opts = html::read_effect_update_options(map);
  }
  auto call = std::make_shared<update_call>();
  call->vm = vm;
  call->fn.pin(vm, fn);
  html::effect_update run = [call](html::view*, html::element* target) {
    xvm* m = call->vm.ptr();
    value self = m->wrap_element(target), result = UNDEFINED_VALUE;
    protector_t hold(m, self, result);
    try {
      result = call_function(m, call->fn.get(), self, nullptr, 0);
    } catch (const script_exception& ex) {
      // The error does not escape `update`: the machine's report has it, the transition goes on.
      if (ex.code != err_exit) report_unhandled_exception(m, m->unhandled_handler);
      return false;
    }
    call->result.pin(m, result);
    call->ran = true;
    return true;
  };
  html::create_effect_animator_worker(e, v, run, opts.effect, opts.direction);
  return call->ran ? call->result.get() : TRUE_VALUE;
}

value element_update(VM* vm, value self, value) {
  xvm* m = machine(vm);
  html::element* e = m->unwrap_element(self);
  if (!e) return UNDEFINED_VALUE;
  html::view* v = e->view();
  if (!v) return FALSE_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  value first = arg_at(vm, 0);
  if (is_function(first)) return update_as_transition(m, e, v, first, arg_at(vm, 1));
  if (argn(vm) > 0 && !is_bool(first)) return TRUE_VALUE;
  e->restyle(v);
  v->flush_updates_now();
  html::ensure_styled(e, v);
  e->ensure_measured(v);
  v->refresh_area(e, {0, 0, -1, -1});
  if (first == TRUE_VALUE) v->update_element_window(e);
  return TRUE_VALUE;
}

// ---- refresh

// The inclusive span a start and a size cover: a negative size reaches back from the start.
void span_of(int32_t at, int32_t size, int& from, int& to) {
  if (size < 0) {
    from = at + size + 1;
    to = at;
  } else {
    from = at;
    to = at + size - 1;
  }
}

value element_refresh(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  if (!e) return UNDEFINED_VALUE;
  html::view* v = e->view();
  if (!v) return FALSE_VALUE;
  gool::geom::rect_t<int> area{0, 0, -1, -1};
  if (argn(vm) >= 4 && is_int(arg_at(vm, 0)) && is_int(arg_at(vm, 1)) && is_int(arg_at(vm, 2)) &&
      is_int(arg_at(vm, 3))) {
    span_of(to_int(arg_at(vm, 0)), to_int(arg_at(vm, 2)), area.left, area.right);
    span_of(to_int(arg_at(vm, 1)), to_int(arg_at(vm, 3)), area.top, area.bottom);
  }
  v->refresh_area(e, area);
  return TRUE_VALUE;
}

// ---- capture and post

value element_capture(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  value how = arg_at(vm, 0);
  if (!is_bool(how) && how != symbol_of("strict")) vm->throw_error(err_type_expected, how, "boolean");
  if (!e) return UNDEFINED_VALUE;
  html::view* v = e->view();
  if (!v) return FALSE_VALUE;
  if (how == TRUE_VALUE)
    v->set_capture(e);
  else if (how == FALSE_VALUE)
    v->set_capture(nullptr);
  else
    v->set_capture_strict(e);
  return TRUE_VALUE;
}

value element_post(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  value fn = arg_at(vm, 0);
  if (!is_function(fn)) vm->throw_error(err_type_expected, fn, "Function");
  auto* v = e ? dynamic_cast<xview*>(e->view()) : nullptr;
  if (!v) return FALSE_VALUE;
  if (is_true(arg_at(vm, 1))) {
    // An identical post (the same function for the same element) already queued wins.
    std::lock_guard<std::recursive_mutex> lock(v->view_lock);
    for (auto& queued : v->posted_events)
      if (script_post* sp = script_post_of(queued); sp && sp->fn == fn && queued->target.ptr() == e)
        return UNDEFINED_VALUE;
  }
  tool::handle<html::posted_event> evt(new html::posted_event(nullptr, e, 0, 0));
  evt->coalesce_key = new script_post(fn);
  v->post_event(evt, false);
  return UNDEFINED_VALUE;
}

// ---- sendEvent and postEvent

uint32_t event_word(value v) { return html::normalized_reason(is_int(v) ? uint32_t(to_int(v)) : 0u); }

// Fills the behaviour event from the arguments: the code or name form, the reason, the source
// and the data.
void make_behavior_event(xvm* vm, html::event_behavior& evt) {
  value first = arg_at(vm, 0), data = UNDEFINED_VALUE;
  if (is_int(first)) {
    evt.code_word = event_word(first);
    evt.reason_ = event_word(arg_at(vm, 1));
    value source = arg_at(vm, 2);
    if (!is_nothing(source)) {
      html::element* s = vm->element_of(source);
      if (!s) vm->throw_error(err_type_expected, source, "Element");
      evt.source_ = s;
    }
    data = arg_at(vm, 3);
  } else {
    tool::wstring name = name_text(first);
    html::subscription parsed;
    parsed.parse_event_name(name.view());
    if (parsed.group != html::HANDLE_BEHAVIOR_EVENT) vm->throw_error(err_text, "Unsupported event type");
    evt.code_word = html::normalized_reason(parsed.code);
    // The event keeps its name without phase mark and namespace, so that subscriptions match it.
    tool::wchars event_name = name.view();
    if (!event_name.empty() && (event_name[0] == u'~' || event_name[0] == u'^')) event_name.advance(1);
    ptrdiff_t dot = event_name.index_of(u'.');
    if (dot >= 0) event_name = event_name.sub(0, size_t(dot));
    evt.custom_name = tool::wstring(event_name);
    evt.ns = parsed.ns;
    data = arg_at(vm, 1);
  }
  tool::value converted;
  to_tool_value(converted, vm, data, false);
  evt.set_data(converted);
}

value send_or_post_event(VM* vm, value self, bool post) {
  xvm* m = machine(vm);
  html::element* e = m->unwrap_element(self);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  html::event_behavior evt(e, e, 0, 0);
  make_behavior_event(m, evt);
  if (post) {
    v->queue_event(evt, false);
    return TRUE_VALUE;
  }
  if (!v->send_event(evt)) return FALSE_VALUE;
  tool::value back = evt.data();
  if (back.is_undefined()) return TRUE_VALUE;
  return to_script_value(vm, back);
}

value element_send_event(VM* vm, value self, value) { return send_or_post_event(vm, self, false); }
value element_post_event(VM* vm, value self, value) { return send_or_post_event(vm, self, true); }

// ---- Key and mouse events

bool flag_of(VM* vm, value obj, const char* name) { return get_prop_bool_opt(vm, obj, name) == opt_bool::yes; }

// The modifier word of an event description: ctrl 1, shift 2, alt 4, command 0x10; the shortcut
// key is the control key, so it gives the control bit too.
uint32_t modifier_word(VM* vm, value obj) {
  uint32_t word = 0;
  if (flag_of(vm, obj, "altKey")) word |= 4;
  if (flag_of(vm, obj, "ctrlKey")) word |= 1;
  if (flag_of(vm, obj, "shiftKey")) word |= 2;
  if (flag_of(vm, obj, "commandKey")) word |= 0x10;
  if (flag_of(vm, obj, "shortcutKey")) word |= 1;
  return word;
}

value element_send_key_event(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  value desc = arg_at(vm, 0);
  if (!is_object(desc)) vm->throw_error(err_type_expected, desc, "Object");
  // Reading its properties may run script accessors, which may collect.
  protector_t hold_desc(vm, desc);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  uint32_t type = uint32_t(get_prop_int_or(vm, desc, "type", 0));
  uint32_t key = uint32_t(get_prop_int_or(vm, desc, "keyCode", 0));
  html::event_key evt(e, type, key, modifier_word(vm, desc));
  html::event_dispatcher dispatcher(v);
  return bool_value(dispatcher.send_key_event(e, evt));
}

value element_send_mouse_event(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  value desc = arg_at(vm, 0);
  if (!is_object(desc)) vm->throw_error(err_type_expected, desc, "Object");
  // Reading its properties may run script accessors, which may collect.
  protector_t hold_desc(vm, desc);
  html::view* v = e ? e->view() : nullptr;
  if (!v) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  tool::handle<html::view> hold_view(v);
  uint32_t type = uint32_t(get_prop_int_or(vm, desc, "type", 2));
  uint32_t buttons = (flag_of(vm, desc, "mainButton") ? 1u : 0u) | (flag_of(vm, desc, "propButton") ? 2u : 0u);
  gool::geom::point_t<int> at{get_prop_int_or(vm, desc, "x", 0), get_prop_int_or(vm, desc, "y", 0)};
  html::event_mouse evt(e, at, buttons, modifier_word(vm, desc));
  evt.code_word = type;
  evt.device_type = pal::current_input_device();
  return bool_value(v->send_mouse_phases(e, evt));
}

// ---- The state word

uint64_t effective_state(html::element* e) {
  uint64_t word = 0;
  e->state_bits(word, true);
  return word;
}

// Integer bits as the script gives them: the 32 bits of the integer, not sign-extended.
uint64_t bits_arg(VM* vm, int i) {
  value v = arg_at(vm, i);
  if (!is_int(v)) vm->throw_error(err_type_expected, v, "integer");
  return uint64_t(uint32_t(to_int(v)));
}

value element_get_state(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  uint32_t mask = argn(vm) > 0 ? uint32_t(bits_arg(vm, 0)) : 0u;
  if (!e) return UNDEFINED_VALUE;
  return int_value(int32_t(uint32_t(effective_state(e)) & mask));
}

bool notify_arg(VM* vm) { return argn(vm) < 2 || is_true(arg_at(vm, 1)); }

value element_set_state(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  uint64_t bits = bits_arg(vm, 0);
  bool notify = notify_arg(vm);
  if (!e || (e->state & bits)) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  html::view* v = e->view();
  if (notify && v) {
    html::set_states(e, bits, v);
  } else if (bits) {
    if (v)
      v->schedule_element_update(e);
    else
      e->reset_style();
    e->flags |= html::flag_state_initialized;
    e->state = html::element_state::set(e->state, bits);
  }
  return UNDEFINED_VALUE;
}

value element_clear_state(VM* vm, value self, value) {
  html::element* e = machine(vm)->unwrap_element(self);
  uint64_t bits = bits_arg(vm, 0);
  bool notify = notify_arg(vm);
  if (!e || !(e->state & bits)) return UNDEFINED_VALUE;
  tool::handle<html::element> hold(e);
  html::reset_states(e, bits, notify ? e->view() : nullptr);
  return UNDEFINED_VALUE;
}

// The STATE_ constants in the class's table order.
const constant_def state_constants[] = {
    {"STATE_LINK", int_value(0x1)},
    {"STATE_HOVER", int_value(0x2)},
    {"STATE_ACTIVE", int_value(0x4)},
    {"STATE_FOCUS", int_value(0x8)},
    {"STATE_TAB_FOCUS", int_value(0x20000)},
    {"STATE_VISITED", int_value(0x10)},
    {"STATE_CURRENT", int_value(0x20)},
    {"STATE_CHECKED", int_value(0x40)},
    {"STATE_UNCHECKED", int_value(int32_t(0x80000000u))},
    {"STATE_DISABLED", int_value(0x80)},
    {"STATE_READONLY", int_value(0x100)},
    {"STATE_EXPANDED", int_value(0x200)},
    {"STATE_COLLAPSED", int_value(0x400)},
    {"STATE_INCOMPLETE", int_value(0x800)},
    {"STATE_ANIMATING", int_value(0x1000)},
    {"STATE_FOCUSABLE", int_value(0x2000)},
    {"STATE_ANCHOR", int_value(0x4000)},
    {"STATE_POPUP", int_value(0x8000000)},
    {"STATE_OWNS_POPUP", int_value(0x10000)},
    {"STATE_EMPTY", int_value(0x40000)},
    {"STATE_BUSY", int_value(0x80000)},
    {"STATE_MOVING", int_value(0x400000)},
    {"STATE_COPYING", int_value(0x800000)},
    {"STATE_DROP_TARGET", int_value(0x200000)},
    {"STATE_DRAG_OVER", int_value(0x100000)},
    {"STATE_IS_RTL", int_value(0x20000000)},
    {"STATE_IS_LTR", int_value(0x10000000)},
    {"STATE_READY", int_value(0x40000000)},
    {nullptr, 0},
};

}  // namespace

element_rows element_update_rows() {
  static const native_method_def methods[] = {
      VKS_METHOD("update", element_update),
      VKS_METHOD("refresh", element_refresh),
      VKS_METHOD("post", element_post),
      VKS_METHOD("postEvent", element_post_event),
      VKS_METHOD("sendEvent", element_send_event),
      VKS_METHOD("sendMouseEvent", element_send_mouse_event),
      VKS_METHOD("sendKeyEvent", element_send_key_event),
      VKS_METHOD("getState", element_get_state),
      VKS_METHOD("setState", element_set_state),
      VKS_METHOD("clearState", element_clear_state),
      VKS_METHOD("capture", element_capture),
      VKS_END_METHODS,
  };
  return {methods, nullptr};
}

void register_element_state_constants(xvm* vm) {
  if (vm->element_class) vm->add_constants(&vm->element_class->class_value, state_constants);
}

}  // namespace vks
