// mswin::window's state, focus, cursor and capture operations that the message dispatcher calls.
#include "gool/cursor.h"
#include "mswin/window.h"
#include "pal/window/window_geometry.h"

namespace mswin {

int32_t window::window_state() {
  pal::window_handle h = hwnd();
  if (!h) return 0;
  if (!pal::is_window_visible(h)) return 4;
  if (pal::is_iconic(h)) return 2;
  if (pal::is_zoomed(h)) return 3;
  return 1;
}

void window::track_show_state() {}

void window::on_set_focus(pal::window_handle /*other*/) {}

void window::on_kill_focus(pal::window_handle /*other*/) {}

void window::set_cursor(gool::cursor* c) {
  if (nc_move_guard) return;
  current_cursor = c;
  html::view::set_cursor(c);
}

void window::set_capture(html::element* e) {
  if (nc_move_guard) return;
  html::view::set_capture(e);
}

}  // namespace mswin
