// Delivery of one event to the behaviours of one element, one operation per event group in the
// behaviours' slot order: every behaviour subscribed to the group sees the event (HANDLED stops
// nothing) unless a handler handled it and the element left the view meanwhile. Command, scroll,
// focus, key and mouse events do not reach the behaviours of a disabled element. Exchange events
// keep the "drag-over" state, content changes of a live region post a politeness event, and an
// element that became current is announced to accessibility clients. Timer delivery stops at the
// first behaviour that answers true; size notices reach every behaviour subscribed to sizes.
#pragma once

#include <cstdint>

#include "tool/value.h"

namespace html {

class element;
class view;
class event_gesture;
class event_exchange;
class event_command;
class event_behavior;
class event_scroll;
class event_focus;
class event_key;
class event_mouse;

bool deliver_gesture(html::view* v, html::element* e, html::event_gesture& evt);
bool deliver_exchange(html::view* v, html::element* e, html::event_exchange& evt);
bool deliver_command(html::view* v, html::element* e, html::event_command& evt);
bool deliver_behavior_event(html::view* v, html::element* e, html::event_behavior& evt);
bool deliver_scroll(html::view* v, html::element* e, html::event_scroll& evt);
bool deliver_focus(html::view* v, html::element* e, html::event_focus& evt);
bool deliver_key(html::view* v, html::element* e, html::event_key& evt);
bool deliver_mouse(html::view* v, html::element* e, html::event_mouse& evt);
// The timer of the user id and kind fired for the element.
bool deliver_timer(html::view* v, html::element* e, uint64_t user_id, uint32_t kind);
// The element's size changed.
void notify_size(html::view* v, html::element* e);
// Whether a behaviour of the element (resolved for the view) subscribes to size changes.
bool wants_size_notices(html::view* v, html::element* e, int flags);

// The live-region politeness of the element's "-aria-live" value (html::element::aria_live):
// 2 "assertive", 1 "polite", else 0.
int aria_live(html::element* e);

// The element's value: its behaviours first, then an input's "value" text (empty when absent),
// then the "value" attribute typed by "as", then the element's own value.
bool get_element_value(html::view* v, html::element* e, tool::value& out, int flags);
// Sets the value: its behaviours first, then the element's own.
bool set_element_value(html::view* v, html::element* e, const tool::value& val, int flags);

}  // namespace html
