// html::event_handler: anything that takes events outside the element tree (the view itself and
// the window-level behaviours). One operation per event group, each answering true when it
// handled the event; all answer false here.
#pragma once

namespace html {

class view;
class element;
class event_gesture;
class event_exchange;
class event_behavior;
class event_scroll;
class event_command;
class event_focus;
class event_key;
class event_mouse;

class event_handler {
 public:
  virtual ~event_handler() = default;
  virtual bool on_gesture(html::view*, html::element*, html::event_gesture&) { return false; }
  virtual bool on_exchange(html::view*, html::element*, html::event_exchange&) { return false; }
  virtual bool on_behavior_event(html::view*, html::element*, html::event_behavior&) { return false; }
  virtual bool on_scroll(html::view*, html::element*, html::event_scroll&) { return false; }
  virtual bool on_command(html::view*, html::element*, html::event_command&) { return false; }
  virtual bool on_focus(html::view*, html::element*, html::event_focus&) { return false; }
  virtual bool on_key(html::view*, html::element*, html::event_key&) { return false; }
  virtual bool on_mouse(html::view*, html::element*, html::event_mouse&) { return false; }
};

}  // namespace html
