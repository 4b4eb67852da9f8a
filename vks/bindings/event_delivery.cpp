// Events to script handlers: at each element, once its behaviours have seen an event, the
// element object's handler method, then the observer records of the object, of its class chain
// and, for a document, of its namespace. Every matching handler runs; any true answer handles.
//
// Invariants: handlers allocate, so every record and object a walk stands on lives in a root
// slot and `next` is read after each call (removal never clears a removed record's `next`); the
// current event and group name are saved and restored around each delivery, so nested
// deliveries work; script runs started from here nest at most `max_script_nesting` deep on the
// native stack, past which the call is refused with one reported error 2.
#include "vks/bindings/event_delivery.h"

#include <cstdint>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/subscription.h"
#include "vks/bindings/binding_utils.h"
#include "vks/bindings/xview.h"
#include "vks/interp/report.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks {

namespace {

enum : unsigned { record_handler = 0, record_name = 1, record_namespace = 2, record_selector = 3, record_next = 4 };

bool is_record(value v) { return is_of(v, &fixed_vector_dispatch) && vector_count(v) >= 5; }

// The handler method each group's events call on an element object.
value handler_name_of(uint32_t group) {
  switch (group) {
    case html::HANDLE_MOUSE:
      return event_symbols().on_mouse;
    case html::HANDLE_KEY:
      return event_symbols().on_key;
    case html::HANDLE_FOCUS:
      return event_symbols().on_focus;
    case html::HANDLE_SCROLL:
      return event_symbols().on_scroll;
    case html::HANDLE_COMMAND:
      return event_symbols().on_command;
    case html::HANDLE_BEHAVIOR_EVENT:
      return event_symbols().on_control_event;
    case html::HANDLE_EXCHANGE:
      return event_symbols().on_exchange;
    case html::HANDLE_GESTURE:
      return event_symbols().on_gesture;
    default:
      return 0;
  }
}

// A name for a slot that holds one; undefined, null and the other special words hold none.
bool is_name(value v) {
  return is_string(v) || (is_symbol(v) && v != UNDEFINED_VALUE && v != NULL_VALUE && v != VOID_VALUE &&
                          v != TRUE_VALUE && v != FALSE_VALUE);
}

tool::wstring text_of(value v) {
  if (!is_name(v)) return tool::wstring();
  if (is_string(v)) return tool::wstring(string_data(v), string_length(v));
  {
    std::u16string name = symbol_name(v);
    return tool::wstring(name.data(), name.size());
  }
  return tool::wstring();
}

// The class an object's handler lists continue with (class records are objects too); 0 past
// the end of the chain.
value class_of(value obj) {
  if (!has_object_layout(obj)) return 0;
  value cls = word_at(obj, ow_proto);
  return has_object_layout(cls) ? cls : 0;
}

}  // namespace

const event_symbol_set& event_symbols() {
  static const event_symbol_set set = {
      symbol_of("onMouse"),          symbol_of("onKey"),          symbol_of("onFocus"),
      symbol_of("onScroll"),         symbol_of("onCommand"),      symbol_of("onControlEvent"),
      symbol_of("onExchange"),       symbol_of("onGesture"),      symbol_of("onClick"),
      symbol_of("onValueChanged"),   symbol_of("onPopupCreated"), symbol_of("onPopupShown"),
      symbol_of("onPopupClosed"),    symbol_of("onSubmit"),       symbol_of("onReset"),
      symbol_of("onAnimationStart"), symbol_of("onAnimationEnd"),
  };
  return set;
}

// ---- Calling into script

value xview::call_for_event(value fn, value self, const value* args, int n, value ns) {
  if (!vm) return UNDEFINED_VALUE;
  xvm* machine = vm.ptr();
  if (machine->native_depth >= max_script_nesting) {
    // A handler that sends its own event again: this level is refused, the levels above go on.
    // The refusals of one outermost delivery are reported once.
    if (!nesting_refused) {
      nesting_refused = true;
      value message = machine->new_string(u"Stack overflow", 14);
      machine->accumulator = make_error(machine, err_stack_overflow, message, UNDEFINED_VALUE);
      report_unhandled_exception(machine, machine->unhandled_handler);
    }
    return UNDEFINED_VALUE;
  }
  struct nesting {
    xview* view;
    VM* vm;
    nesting(xview* v, VM* m) : view(v), vm(m) {
      ++vm->native_depth;
      ++view->event_calls;
    }
    ~nesting() {
      --vm->native_depth;
      if (--view->event_calls == 0) view->nesting_refused = false;
    }
  } counted(this, machine);
  return call_script(fn, self, args, n, ns);
}

bool xview::call_subscription_handler(html::element* self, html::element* second, value handler) {
  if (!vm || !event_object.is_pinned()) return false;
  value fn = handler, this_object = UNDEFINED_VALUE, args[2] = {event_object.get(), UNDEFINED_VALUE};
  protector_t hold(vm, fn, this_object, args[0], args[1]);
  this_object = vm->wrap_element(self);
  args[1] = second ? vm->wrap_element(second) : NULL_VALUE;
  return call_for_event(fn, this_object, args, 2, namespace_of(self->document())) == TRUE_VALUE;
}

bool xview::call_handler(html::document* d, value obj, value handler, value arg, bool with_arg) {
  if (!vm) return false;
  value self = obj, fn = handler, a = arg, found = UNDEFINED_VALUE, lookup = obj;
  pin_values5 hold(vm, self, fn, a, found, lookup);
  if (is_symbol(fn)) {
    // The read may leave the holder where it found the name in `lookup`; `this` stays the object.
    if (!has_object_layout(self) || !get_property(vm, &lookup, handler, &found) || !is_function(found)) return false;
    fn = found;
  }
  if (!is_function(fn)) return false;
  // While the function runs the group name is the handler's name.
  value saved_group = delivery_value.get();
  protector_t hold_saved(vm, saved_group);
  if (is_symbol(handler)) delivery_value.set(handler);
  bool handled = call_for_event(fn, self, with_arg ? &a : nullptr, with_arg ? 1 : 0, namespace_of(d)) == TRUE_VALUE;
  delivery_value.set(saved_group);
  return handled;
}

// ---- Walking observer lists

void xview::run_subscriptions(script_delivery& ctx, value obj, bool inherited) {
  value holder = obj, record = UNDEFINED_VALUE, handler = UNDEFINED_VALUE;
  protector_t hold(vm, holder, record, handler);
  if (!has_object_layout(holder)) return;
  record = word_at(holder, ow_handlers);
  while (is_record(record)) {
    handler = vector_item(record, record_handler);
    value ns_slot = vector_item(record, record_namespace);
    value name_slot = vector_item(record, record_name);
    if (is_int(ns_slot)) {
      // Group form: the group, and with a code integer the whole code word (phase flags too).
      bool match = ctx.evt->group() == uint32_t(to_int(ns_slot)) &&
                   (!is_int(name_slot) || ctx.evt->code_word == uint32_t(to_int(name_slot)));
      if (match && call_subscription_handler(ctx.element, ctx.evt->target.ptr(), handler)) ctx.handled = true;
    } else if (is_name(name_slot)) {
      tool::wstring selector = text_of(vector_item(record, record_selector));
      tool::handle<html::subscription> test = new html::subscription(text_of(name_slot).view(), selector.view());
      if (is_name(ns_slot)) test->ns = text_of(ns_slot);
      tool::handle<html::element> found;
      html::element* scope = ctx.from_namespace ? nullptr : ctx.element;
      if (test->match(*ctx.evt, found, scope)) {
        html::element* matched = selector.is_empty() ? ctx.evt->target.ptr() : found.ptr();
        // With a selector the handler runs for the matched element, except for records a class
        // holds, which keep the element itself as `this`.
        html::element* self = selector.is_empty() || inherited ? ctx.element : found.ptr();
        if (self && call_subscription_handler(self, matched, handler)) ctx.handled = true;
      }
    }
    // The handler may have unlinked records: the current one's `next` is read after the call.
    record = vector_item(record, record_next);
  }
}

// ---- One element's script delivery

bool xview::deliver_to_element_script(html::document* d, html::event& evt, html::element* e, value obj,
                                      value handler_name) {
  if (!vm || !d || !is_namespace(namespace_of(d))) return false;
  tool::handle<html::element> hold_element(e);
  tool::handle<html::document> hold_document(d);
  html::event* saved_event = delivering_event;
  value saved_group = delivery_value.get();
  delivering_event = &evt;
  delivery_value.set(handler_name);

  script_delivery ctx{&evt, e, false, false};
  value self = obj, fn = UNDEFINED_VALUE, cls = UNDEFINED_VALUE, arg = event_object.get(), lookup = obj;
  protector_t hold(vm, self, fn, cls, arg);
  protector_t hold_saved(vm, saved_group, lookup);
  // The read may leave the holder where it found the name in `lookup`; `this` stays the object.
  if (get_property(vm, &lookup, handler_name, &fn) && is_function(fn) &&
      call_for_event(fn, self, &arg, 1, namespace_of(d)) == TRUE_VALUE)
    ctx.handled = true;
  run_subscriptions(ctx, self, false);
  for (cls = class_of(self); cls; cls = class_of(cls)) run_subscriptions(ctx, cls, true);
  if (e->is_document()) {
    ctx.from_namespace = true;
    run_subscriptions(ctx, namespace_of(d), false);
  }

  delivering_event = saved_event;
  delivery_value.set(saved_group);
  return ctx.handled;
}

html::view::script_answer xview::deliver_to_script(html::element* e, uint32_t group, html::event& evt) {
  value name = handler_name_of(group);
  if (!vm || !name || !e) return script_answer::unhandled;
  value obj = vm->cached_element_object(e);
  if (!obj) return script_answer::unhandled;  // an element that never had a script object gets no delivery
  html::document* d = e->document();
  if (!d || !shows(e)) return script_answer::unhandled;
  protector_t hold(vm, obj);
  if (deliver_to_element_script(d, evt, e, obj, name)) return script_answer::handled;
  if (group == html::HANDLE_MOUSE && evt.code_word == html::MOUSE_CLICK) {
    value result = UNDEFINED_VALUE;
    bool clicked = call_method0(d, obj, event_symbols().on_click, &result) && result == TRUE_VALUE;
    return clicked ? script_answer::handled : script_answer::unhandled;
  }
  // Once per event, in the bubbling pass (as onClick's exact code word gives for the mouse).
  if (group == html::HANDLE_BEHAVIOR_EVENT && evt.target.ptr() == e && !evt.is_sinking())
    return behavior_event_method(d, static_cast<html::event_behavior&>(evt), obj);
  return script_answer::unhandled;
}

// The visibility notice the base view queued reaches a flagged element's method as a boolean,
// after the element's behaviours saw it.
void xview::after_behaviors(html::element* e, uint32_t group, html::event& evt) {
  if (!vm || !e || group != html::HANDLE_BEHAVIOR_EVENT || !(e->flags & visibility_handler_flag)) return;
  if (evt.code() != html::VISUAL_STATUS_CHANGED || evt.target.ptr() != e || evt.is_sinking()) return;
  value obj = vm->cached_element_object(e);
  html::document* d = e->document();
  if (!obj || !d) return;
  protector_t hold(vm, obj);
  bool visible = html::normalized_reason(evt.reason()) != 0;
  call_handler(d, obj, symbol_of("onVisibilityChanged"), bool_value(visible), true);
}

// A laid-out element's size changed (a posted notice): its onSize method, while its flag is set.
void xview::element_resized(html::element* e) {
  html::view::element_resized(e);
  if (!vm || !e || !(e->flags & size_handler_flag)) return;
  html::document* d = e->document();
  value obj = vm->cached_element_object(e);
  if (!d || !obj) return;
  protector_t hold(vm, obj);
  call_handler(d, obj, symbol_of("onSize"), UNDEFINED_VALUE, false);
}

bool xview::wants_size_events(html::element* e) {
  return (e && (e->flags & size_handler_flag)) || html::view::wants_size_events(e);
}

bool xview::hit_filter(html::element* e, gool::geom::point_t<int> pt) {
  if (!html::view::hit_filter(e, pt)) return false;
  if (!vm || !e || !(e->flags & point_inside_flag)) return true;
  html::document* d = e->document();
  value obj = vm->cached_element_object(e);
  if (!d || !obj) {
    e->flags &= ~point_inside_flag;  // the script object is gone
    return true;
  }
  tool::handle<html::element> hold_element(e);
  protector_t hold(vm, obj);
  value out = UNDEFINED_VALUE;
  if (!call_method2(d, obj, symbol_of("isPointInside"), int_value(pt.x), int_value(pt.y), &out)) return true;
  return out == TRUE_VALUE;
}

// The behaviour-event methods: when the element has the method its answer decides and the base
// handling is skipped; without one the behaviours have the event.
html::view::script_answer xview::behavior_event_method(html::document* d, html::event_behavior& evt, value obj) {
  const event_symbol_set& s = event_symbols();
  value name = 0;
  bool with_source = true;
  switch (evt.code()) {
    case html::BUTTON_CLICK:
    case html::MENU_ITEM_CLICK:
    case html::HYPERLINK_CLICK:
      name = s.on_click, with_source = false;
      break;
    case html::BUTTON_STATE_CHANGED:
    case html::EDIT_VALUE_CHANGED:
    case html::SELECT_VALUE_CHANGED:
    case html::FORM_VALUE_CHANGED:
      name = s.on_value_changed;
      break;
    case html::POPUP_REQUEST:
      name = s.on_popup_created;
      break;
    case html::POPUP_READY:
      name = s.on_popup_shown;
      break;
    case html::POPUP_DISMISSED:
      name = s.on_popup_closed;
      break;
    case html::FORM_SUBMIT:
      name = s.on_submit;
      break;
    case html::FORM_RESET:
      name = s.on_reset;
      break;
    case html::ANIMATION:
      name = html::normalized_reason(evt.reason()) ? s.on_animation_start : s.on_animation_end, with_source = false;
      break;
    default:
      return script_answer::unhandled;
  }
  value self = obj, source = NULL_VALUE, result = UNDEFINED_VALUE;
  protector_t hold(vm, self, source);
  bool found;
  if (with_source) {
    if (html::element* src = evt.source()) source = vm->wrap_element(src);
    found = call_method1(d, self, name, source, &result);
  } else {
    found = call_method0(d, self, name, &result);
  }
  if (!found) return script_answer::unhandled;
  return result == TRUE_VALUE ? script_answer::handled : script_answer::decided;
}

}  // namespace vks
