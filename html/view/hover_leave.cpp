// The leave pair of a hover change, shared by the mouse input and by closing a popup under the pointer.
#include "html/view/hover_leave.h"

#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

void send_leave_pair(html::view* v, html::element* from, html::element* stop, html::event_mouse& evt) {
  evt.code_word = MOUSE_LEAVE | SINKING;
  v->send_sinking(from, stop, evt);
  evt.code_word = MOUSE_LEAVE;
  v->send_bubbling(from, stop, evt);
  for (html::element* at = from; at && at != stop; at = html::view::event_parent(at, v))
    clear_state(at, v, state_hover | state_hover_edges);
}

}  // namespace html
