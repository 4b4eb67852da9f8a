// html::event_dispatcher: one send of a key, command or behaviour event through a view: the view's
// own handler, the window-level chain, the sinking pass from the root down to the target, the
// bubbling pass back up, the chain and the view again. HANDLED never stops a pass. It records the
// first element that handled the event, which callers may read after the send.
#pragma once

#include "tool/handle.h"

namespace html {

class view;
class element;
class event_key;
class event_command;
class event_behavior;
class event_scroll;

class event_dispatcher {
 public:
  explicit event_dispatcher(html::view* v);
  ~event_dispatcher();

  // With an input root and a bubbling event aimed outside it (DOM parents), the event first goes
  // through the root and the send ends there when the root's pass handled it.
  bool send_key_event(html::element* target, html::event_key& evt);
  bool send_command_event(html::element* target, html::event_command& evt);
  // `correct_target`: replace the target by the view's enabled target (bubbling events only).
  bool send_behavior_event(html::element* target, html::event_behavior& evt, bool correct_target);

  bool send_key_phases(html::element* target, html::event_key& evt, bool correct);
  bool send_command_phases(html::element* target, html::event_command& evt, bool correct);
  bool send_behavior_phases(html::element* target, html::event_behavior& evt, bool correct);

  // Scroll events (event_dispatcher_scroll.cpp). A propagating event goes to the view's scroll
  // capture first unless the target lies inside it; then the view's handler and the window-level
  // chain, the sinking pass root to target, the bubbling pass back, the chain and the view again.
  bool send_scroll_event(html::element* target, html::event_scroll& evt);
  bool send_scroll_phases(html::element* target, html::event_scroll& evt, bool correct);
  bool scroll_sinking(html::element* e, html::event_scroll& evt);
  bool scroll_bubbling(html::element* e, html::event_scroll& evt);
  // One element offered the scroll event: HANDLED and the first handler when it answers true.
  void offer(html::element* e, html::event_scroll& evt);

  tool::handle<html::view> view;
  // The first element whose event operation answered true; null until one does. Held: a handler
  // may unload the document before the dispatcher's caller reads it.
  tool::handle<html::element> first_handler;
};

}  // namespace html
