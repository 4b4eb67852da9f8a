// The leave pair of a hover change: the pointer left an element for somewhere outside a stop element.
#pragma once

namespace html {

class element;
class event_mouse;
class view;

// MOUSE_LEAVE from `from` up to (not including) `stop`, sinking then bubbling, and the hover states
// cleared along that chain. The event's code word is left as MOUSE_LEAVE.
void send_leave_pair(html::view* v, html::element* from, html::element* stop, html::event_mouse& evt);

}  // namespace html
