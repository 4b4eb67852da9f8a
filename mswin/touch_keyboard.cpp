// The touch keyboard. Showing it would start a program named by a registry value and expanded from
// the environment; no such program exists here and none is ever started, whatever the machine has.
#include "mswin/touch_keyboard.h"

#include "pal/display.h"

namespace mswin {

bool has_hardware_keyboard() {
  if (!pal::display().capabilities().touch_screen) return true;
  // The keyboard device list is not available: the answer is the one for missing device queries.
  return false;
}

bool show_touch_keyboard() { return false; }

void hide_touch_keyboard() {}

}  // namespace mswin
