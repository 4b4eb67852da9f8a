// html::focus_dispatcher: sends focus events through a view. `send` runs every phase (the window's
// handler and chain, sinking from the root, bubbling back, the chain and the window again), with
// an event aimed outside the input root offered to the root first; `sink` and `bubble` are the
// partial passes between an element and a stop element that focus changes use. Paths are
// collected before a pass, so handlers that remove elements or move the focus cannot break it.
#pragma once

#include "tool/handle.h"

namespace html {

class view;
class element;
class event_focus;

class focus_dispatcher {
 public:
  explicit focus_dispatcher(html::view* v);
  ~focus_dispatcher();

  bool send(html::element* e, html::event_focus& evt);
  // Ancestors of `e` below `stop` from the top down, then `e`.
  bool sink(html::element* e, html::element* stop, html::event_focus& evt);
  // `e`, then its ancestors below `stop` from the bottom up.
  bool bubble(html::element* e, html::element* stop, html::event_focus& evt);
  // The window-level handlers subscribed to focus events, alone.
  bool offer_window_handlers(html::event_focus& evt);

  tool::handle<html::view> view;
  // The first element whose focus handler answered true.
  tool::handle<html::element> first_handler;
};

}  // namespace html
