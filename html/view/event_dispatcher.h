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

  tool::handle<html::view> view;
  // The first element whose event operation answered true; null until one does. Held: a handler
  // may unload the document before the dispatcher's caller reads it.
  tool::handle<html::element> first_handler;
};

}  // namespace html
