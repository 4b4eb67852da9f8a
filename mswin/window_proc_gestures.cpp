// The dispatcher's gesture messages: at the first contact the view says which gestures it wants
// there and the window configures them; each step of a configured gesture goes to the view, and the
// end of one lets the finger leave.
#include <vector>

#include "mswin/view_input.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "mswin/window_proc_rules.h"
#include "pal/window/gestures.h"
#include "pal/window/messages.h"
#include "pal/window/window_geometry.h"

namespace mswin {

namespace {

// The view's mouse entry for a finger: the key state of no key with the touch bit.
bool finger_mouse(window* w, uint32_t code, gool::geom::point_t<int> pt) {
  return w->on_mouse_raw(code, 0, key_state(0) | key_touch, pt);
}

}  // namespace

intptr_t on_gesture_notify(window* w, pal::window_handle h, intptr_t lparam, bool& handled) {
  auto* notify = reinterpret_cast<const pal::gesture_notify*>(lparam);
  if (!notify) return 0;
  gool::geom::point_t<int> pt{notify->x, notify->y};
  pal::screen_to_client(h, pt.x, pt.y);
  w->touch_active = 1;
  // The view learns the element under the finger before it is asked about gestures there.
  finger_mouse(w, html::MOUSE_ENTER, pt);
  if (w->hwnd() != h) return 0;
  uint32_t flags = 0;
  if (!w->on_gesture_request(pt, flags) || w->hwnd() != h) return 0;
  std::vector<pal::gesture_config> list;
  for (const gesture_config& c : gesture_configs(flags)) list.push_back({c.id, c.want, c.block});
  if (list.empty() ||
      !pal::set_gesture_config(h, 0, uint32_t(list.size()), list.data(), uint32_t(sizeof(pal::gesture_config))))
    return 0;
  handled = true;
  return pal::default_window_procedure(h, pal::WM_GESTURENOTIFY, 0, lparam);
}

intptr_t on_gesture(window* w, pal::window_handle h, uintptr_t wparam, intptr_t lparam, bool& handled) {
  pal::gesture_info info;
  if (!pal::get_gesture_info(lparam, info)) return 0;
  gool::geom::point_t<int> pt{info.x, info.y};
  pal::screen_to_client(h, pt.x, pt.y);
  gesture_step step;
  if (!gesture_step_of(info.id, info.arguments, step)) {
    handled = true;
    return pal::default_window_procedure(h, pal::WM_GESTURE, wparam, lparam);
  }
  if (!w->on_gesture(step.code, info.flags, pt, step.value)) return 0;
  handled = true;
  intptr_t result = pal::default_window_procedure(h, pal::WM_GESTURE, wparam, lparam);
  if ((info.flags & GF_END) && w->hwnd() == h) finger_mouse(w, html::MOUSE_LEAVE, {-1, -1});
  return result;
}

}  // namespace mswin
