// Attaching an application's child window to an element: the element's hosted-window behaviour
// takes the new handle, a null handle detaches it, and an element without one gets one.
#include "api/element_window_functions.h"

#include "api/dom_calls.h"
#include "mswin/window.h"
#include "mswin/windowed_behavior.h"

namespace api {

int32_t attach_hwnd_to_element(HELEMENT he, HWINDOW hwnd) {
  return element_call(he, hwnd ? 3 : 0, [&](html::element* e, html::view* v) {
    const auto child = pal::window_handle(reinterpret_cast<uintptr_t>(hwnd));
    tool::handle<html::behavior::windowed> found(html::behavior::windowed::of(e));
    if (found && hwnd) {
      found->set_hwnd(child);
    } else if (found) {
      e->detach_behavior(v, found.ptr());
      return 0;
    } else if (hwnd) {
      tool::handle<html::behavior::windowed> made(
          new html::behavior::windowed(dynamic_cast<mswin::window*>(v), child, e));
      e->attach_behavior(v, made.ptr());
    } else {
      return 0;
    }
    // The child window goes over the element at once.
    if (auto* w = dynamic_cast<mswin::window*>(v)) mswin::reposition_hosted_windows(*w);
    return 0;
  });
}

}  // namespace api
