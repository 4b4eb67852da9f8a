// What the script view's event delivery shares: the handler-name symbols, the walk's state, and
// the depth past which script runs started for events are refused.
#pragma once

#include <cstdint>

#include "vks/runtime/value.h"

namespace html {
class element;
class event;
}  // namespace html

namespace vks {

// Script runs on the native stack (the interpreter's nesting counter) at which an event handler
// is no longer called: its event counts as unhandled and error 2 is reported once.
inline constexpr int max_script_nesting = 96;

// The element flag bits that say its script object has an onSize or onVisibilityChanged method.
inline constexpr uint32_t size_handler_flag = 0x8000;
inline constexpr uint32_t visibility_handler_flag = 0x10000;
// The element flag bit that says its script object has an isPointInside method.
inline constexpr uint32_t point_inside_flag = 0x20000000;

// Element timers of this kind carry a script function as their identifier.
inline constexpr uint32_t script_timer_kind = 4;

// The state of one element's delivery while its observer lists are walked.
struct script_delivery {
  html::event* evt;
  html::element* element;
  bool handled;
  bool from_namespace;  // walking the document namespace's list
};

// Handler names, interned once per process.
struct event_symbol_set {
  value on_mouse, on_key, on_focus, on_scroll, on_command, on_control_event, on_exchange, on_gesture,
      on_click, on_value_changed, on_popup_created, on_popup_shown, on_popup_closed, on_submit, on_reset,
      on_animation_start, on_animation_end;
};
const event_symbol_set& event_symbols();

}  // namespace vks
