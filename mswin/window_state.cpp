// mswin::window's state, focus, cursor and capture operations that the message dispatcher calls:
// the window state code, the show command followed on every position change, the system focus
// entering or leaving the window, and the cursor and capture setters the non-client-move guard
// holds off.
#include "gool/cursor.h"
#include "html/dom/element.h"
#include "mswin/window.h"
#include "pal/window/focus.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

namespace {

bool is_self_or_descendant(pal::window_handle self, pal::window_handle other) {
  for (pal::window_handle w = other; w; w = pal::parent_window(w))
    if (w == self) return true;
  return false;
}

// The show command in force: hidden for an invisible window, else the placement's.
int show_command_of(pal::window_handle h) {
  pal::window_placement placement;
  if (!pal::is_window_visible(h) || !pal::get_window_placement(h, placement)) return pal::SW_HIDE;
  return placement.show_command;
}

}  // namespace

int32_t window::window_state() {
  pal::window_handle h = hwnd();
  if (!h) return 0;
  switch (show_command_of(h)) {
    case pal::SW_SHOWNORMAL: return 1;
    case pal::SW_SHOWMINIMIZED: return 2;
    case pal::SW_SHOWMAXIMIZED: return 3;
    default: return 4;  // hidden, or any other command
  }
}

void window::track_show_state() {
  pal::window_handle h = hwnd();
  if (!h) return;
  int command = show_command_of(h);
  if (command == shown_command) return;
  shown_command = command;
  // Shown again: the animations catch up at once.
  if (command == pal::SW_SHOWNORMAL || command == pal::SW_SHOWMAXIMIZED || command == pal::SW_RESTORE) {
    on_animation_timer();
    if (hwnd() != h) return;
  }
  on_window_state_changed();
}

void window::on_set_focus(pal::window_handle other) {
  pal::window_handle h = hwnd();
  if (!h || (other && is_self_or_descendant(h, other))) return;
  // A press that gives the window the focus activates the view through the press itself.
  if (html::tristate_yes(click_focus)) return;
  on_window_activate(true);
}

void window::on_kill_focus(pal::window_handle other) {
  pal::window_handle h = hwnd();
  if (h && other && is_self_or_descendant(h, other)) {
    // The focus went into a window of this one: an engine window there names its element.
    tool::handle<html::element> e(element_of_window(other));
    if (e && hwnd() == h) {
      set_focus_element(e, 0, true);
      return;
    }
  }
  if (hwnd() == h) on_window_activate(false);
}

void window::set_cursor(gool::cursor* c) {
  if (nc_move_guard) return;
  tool::handle<gool::cursor> hold(c);
  current_cursor = c;
  gool::cursor* shown = c ? c : gool::cursor::stock(0);
  pal::set_cursor(shown ? shown->value : pal::cursor_value());
}

void window::set_capture(html::element* e) {
  if (nc_move_guard) return;
  tool::handle<html::element> hold(e);
  if (pal::window_handle h = hwnd()) {
    if (e)
      pal::set_capture(h);
    else if (pal::capture_window() == h)
      pal::release_capture();
  }
  html::view::set_capture(e);
}

}  // namespace mswin
