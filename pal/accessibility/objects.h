// pal accessibility services: WM_GETOBJECT answers as tokens that keep a reference (the stand-in
// of LresultFromObject), the client's way to a window's objects (AccessibleObjectFromWindow), the
// layer's own window and desktop objects, and the event stream NotifyWinEvent feeds.
#pragma once

#include <cstdint>
#include <functional>

#include "pal/accessibility/accessible.h"
#include "pal/window/window.h"

namespace pal::acc {

// WM_GETOBJECT's answer for the object: a token that holds a reference until a client takes it.
// Answers CO_E_NOTINITIALIZED while a test asks for it (then nothing is kept).
intptr_t lresult_from_object(iid which, uintptr_t wparam, accessible* object);
// Takes the object a token holds (its reference moves to the caller); null for anything else.
accessible* object_from_lresult(intptr_t token);
// Makes the next lresult_from_object calls answer CO_E_NOTINITIALIZED until ole_initialize.
void require_initialization(bool on);
// Ends require_initialization's refusals; true when it had any to end.
bool ole_initialize();

// Sends WM_GETOBJECT and turns the answer into the object (a reference for the caller). A window
// that does not serve OBJID_WINDOW gets the layer's window object. E_FAIL without an object.
hresult accessible_object_from_window(window_handle window, int32_t object_id, accessible** out);
// The desktop's client object: the process's top-level windows as its children.
hresult desktop_object(accessible** out);

// One reported event and the stream of them.
struct win_event {
  uint32_t event = 0;
  window_handle window = 0;
  int32_t object_id = 0, child_id = 0;
};
// Gives the event to every listener, in subscription order.
void notify_win_event(uint32_t event, window_handle window, int32_t object_id, int32_t child_id);
using event_listener = std::function<void(const win_event&)>;
int subscribe_events(event_listener listener);
void unsubscribe_events(int id);

}  // namespace pal::acc
