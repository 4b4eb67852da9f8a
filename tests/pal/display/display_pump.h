// Steps the display tests share: the window layer's messages dispatched until a condition holds,
// and the X test extension's pointer moved and its buttons pressed.
#pragma once

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <functional>

#include "pal/window/event_loop.h"
#include "pal/window/message_queue.h"
#include "pal/window/window_constants.h"

namespace display_test {

// Dispatches messages until `done` answers true (true) or `ms` milliseconds pass (false). The
// default is generous: the X server and the window manager answer late on a loaded machine.
inline bool pump_until(const std::function<bool()>& done, int ms = 10000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    pal::message m;
    // A window that posts a message for each one it handles must not keep the loop forever.
    while (std::chrono::steady_clock::now() <= end && pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
    pal::wait_for_events(10);
  }
  return true;
}

inline Display* xdisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// The pointer to a screen point.
inline void fake_motion(int x, int y) {
  XTestFakeMotionEvent(xdisplay(), -1, x, y, CurrentTime);
  XSync(xdisplay(), False);
}

// A pointer button pressed or released (1 left, 2 middle, 3 right, 4 and 5 the wheel).
inline void fake_button(unsigned button, bool down) {
  XTestFakeButtonEvent(xdisplay(), button, down, CurrentTime);
  XSync(xdisplay(), False);
}

}  // namespace display_test
