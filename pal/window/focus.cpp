// Focus, activation and capture: the table says who holds each, the messages go out with the lock
// released, and a holder destroyed on the way simply hears nothing more.
#include "pal/window/focus.h"

#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_state.h"

namespace pal {

using window_detail::driver;
using window_detail::find_locked;
using window_detail::state;

window_handle top_level_window(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return window_detail::top_level_locked(s, window);
}

window_handle focus_window() {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.focus;
}

window_handle active_window() {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.active;
}

window_handle capture_window() {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.capture;
}

window_handle set_focus(window_handle window) {
  if (!on_main_thread()) return 0;
  auto& s = state();
  window_handle old, top = 0;
  {
    std::lock_guard guard(s.lock);
    old = s.focus;
    if (window != 0) {
      auto* w = find_locked(s, window);
      if (!w) return 0;
      // A window inside a disabled one takes no focus either.
      for (auto* p = w; p; p = find_locked(s, p->parent))
        if (p->style & WS_DISABLED) return 0;
      top = window_detail::top_level_locked(s, window);
    }
  }
  if (window == old) return old;
  if (top && active_window() != top) {
    set_active_window(top);  // its WM_ACTIVATE may already have moved the focus here
    if (focus_window() == window) return old;
  }
  {
    std::lock_guard guard(s.lock);
    if (window && !find_locked(s, window)) return 0;
    old = s.focus;
    s.focus = window;
  }
  if (old) send_message(old, WM_KILLFOCUS, uintptr_t(window), 0);
  if (window && focus_window() == window) send_message(window, WM_SETFOCUS, uintptr_t(old), 0);
  return old;
}

window_handle set_active_window(window_handle window, int how) {
  if (!on_main_thread()) return 0;
  auto& s = state();
  window_handle old;
  std::vector<window_handle> tops;
  {
    std::lock_guard guard(s.lock);
    if (window != 0) {
      auto* w = find_locked(s, window);
      if (!w || w->parent || (w->style & WS_DISABLED)) return 0;
    }
    old = s.active;
    if (old == window) return old;
    s.active = window;
    tops = s.top_levels;
  }
  if (old) send_message(old, WM_ACTIVATE, WA_INACTIVE, intptr_t(window));
  if (window == 0) {
    for (window_handle t : tops) send_message(t, WM_ACTIVATEAPP, 0, 0);
    window_handle f;
    {
      std::lock_guard guard(s.lock);
      f = s.focus;
      s.focus = 0;
    }
    if (f) send_message(f, WM_KILLFOCUS, 0, 0);
    return old;
  }
  if (old == 0)
    for (window_handle t : tops) send_message(t, WM_ACTIVATEAPP, 1, 0);
  if (active_window() != window) return old;  // a procedure moved the activation on the way
  driver().activate(window);
  send_message(window, WM_ACTIVATE, uintptr_t(how == WA_CLICKACTIVE ? WA_CLICKACTIVE : WA_ACTIVE),
               intptr_t(old));
  return old;
}

window_handle set_capture(window_handle window) {
  if (!on_main_thread()) return 0;
  auto& s = state();
  window_handle old;
  {
    std::lock_guard guard(s.lock);
    if (!find_locked(s, window)) return 0;
    old = s.capture;
    if (old == window) return old;
    s.capture = window;
  }
  driver().capture(window);
  if (old) send_message(old, WM_CAPTURECHANGED, 0, intptr_t(window));
  return old;
}

bool release_capture() {
  if (!on_main_thread()) return false;
  auto& s = state();
  window_handle old;
  {
    std::lock_guard guard(s.lock);
    old = s.capture;
    s.capture = 0;
  }
  if (old) {
    driver().capture(0);
    send_message(old, WM_CAPTURECHANGED, 0, 0);
  }
  return true;
}

void native_capture_lost() {
  auto& s = state();
  window_handle old;
  {
    std::lock_guard guard(s.lock);
    old = s.capture;
    s.capture = 0;
  }
  if (old) send_message(old, WM_CAPTURECHANGED, 0, 0);
}

}  // namespace pal
