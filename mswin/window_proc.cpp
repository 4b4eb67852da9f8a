// The message dispatcher of engine windows and the procedure of the child class.
#include "mswin/window.h"
#include "pal/window/messages.h"

namespace mswin {

intptr_t handle_window_message(pal::window_handle /*window*/, uint32_t /*message*/, uintptr_t /*wparam*/,
                               intptr_t /*lparam*/, bool* handled) {
  if (handled) *handled = false;
  return 0;
}

intptr_t child_window_proc(pal::window_handle window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  bool handled = false;
  intptr_t result = handle_window_message(window, message, wparam, lparam, &handled);
  return handled ? result : pal::default_window_procedure(window, message, wparam, lparam);
}

intptr_t window::on_nc_hit_test(intptr_t /*lparam*/, bool& handled) {
  handled = false;
  return 0;
}

}  // namespace mswin
