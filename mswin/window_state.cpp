// mswin::window's state, focus, cursor and capture operations: the window state code and its
// changes, the show command followed on every position change, the caption, activity and the
// window under a point, the system focus entering or leaving the window, the cursor and capture
// setters the non-client-move guard holds off, and the animation timer. A minimize by the engine
// refuses new animations until the window is shown again.
#include <algorithm>

#include "gool/cursor.h"
#include "html/dom/element.h"
#include "html/view/event.h"
#include "mswin/window.h"
#include "mswin/window_controls.h"
#include "pal/window/focus.h"
#include "pal/window/message_queue.h"
#include "pal/window/monitors.h"
#include "pal/window/paint.h"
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
    case pal::SW_SHOWMAXIMIZED: return html::tristate_yes(full_screen) ? 5 : 3;
    default: return 4;  // hidden, or any other command
  }
}

namespace {

// The style bits full screen and a custom frame keep; the rest is the frame's.
constexpr uint32_t frame_keep_mask = 0x7F30FFFFu;

}  // namespace

bool window::set_window_state(int32_t code) {
  pal::window_handle h = hwnd();
  if (!h) return false;
  tool::handle<window> hold(this);  // the view's handlers run inside and may close the window
  uint32_t style = uint32_t(pal::window_long(h, pal::GWL_STYLE));
  int32_t state = window_state();
  int32_t kind = current_frame_kind();
  bool native_frame = kind == 0 || kind == 4;
  if (code != state) {
    if (state == 5) {
      if (native_frame) pal::set_window_long(h, pal::GWL_STYLE, intptr_t((style & frame_keep_mask) | pal::WS_OVERLAPPEDWINDOW));
      set_topmost(false);
    } else if (state == 3 && is_resizable()) {
      pal::set_window_long(h, pal::GWL_STYLE, intptr_t(style | pal::WS_THICKFRAME));
    }
  }
  full_screen = 255;
  switch (code) {
    case 1:
      if (controls && state == 4) controls->apply_styles(this);
      pal::show_window(h, state == 3 || state == 5 ? pal::SW_RESTORE : pal::SW_SHOWNORMAL);
      break;
    case 2:
      minimized_by_engine = 1;
      on_mouse_raw(html::MOUSE_MOVE, 0, 0, {-1, -1});
      if (hwnd() != h) return true;
      if (is_layered()) flush_updates_now();
      pal::show_window(h, pal::SW_SHOWMINIMIZED);
      break;
    case 3:
      pal::show_window(h, pal::SW_SHOWMAXIMIZED);
      if (hwnd() == h) recheck_mouse(false);
      break;
    case 4: pal::show_window(h, pal::SW_HIDE); break;
    case 5:
      full_screen = 1;
      style = uint32_t(pal::window_long(h, pal::GWL_STYLE));
      if (native_frame) pal::set_window_long(h, pal::GWL_STYLE, intptr_t((style & frame_keep_mask) | pal::WS_POPUP));
      set_topmost(true);
      pal::show_window(h, pal::SW_SHOWMAXIMIZED);
      break;
    default: break;
  }
  // Full screen and maximized share a show command, so no position change tells of the move
  // between them: the state is reported here then.
  if (hwnd() == h && window_state() != reported_state) {
    reported_state = window_state();
    on_window_state_changed();
  }
  return true;
}

tool::wstring window::caption() {
  pal::window_handle h = hwnd();
  if (!h) return tool::wstring();
  std::u16string text = pal::window_text(h);
  return tool::wstring(text.data(), std::min<size_t>(text.size(), 1023));  // a 1,024-character buffer
}

void window::set_caption(tool::wchars text) {
  if (pal::window_handle h = hwnd()) pal::set_window_text(h, std::u16string(text.start, text.length));
}

bool window::show() {
  pal::window_handle h = hwnd();
  if (!h) return false;
  pal::show_window(h, pal::SW_SHOWNORMAL);
  pal::update_window(h);
  return true;
}

bool window::is_active() {
  pal::window_handle h = hwnd();
  pal::window_handle active = pal::active_window();
  return h && active && is_self_or_descendant(active, h);
}

bool window::contains_point(gool::geom::point_t<int> screen_pt) {
  pal::window_handle h = hwnd();
  if (!h) return false;
  pal::window_handle under = pal::window_from_point(screen_pt.x, screen_pt.y);
  if (!under) return false;
  if (under == h) return true;
  html::element* e = element_of_window(under);
  html::element* root = root_element.ptr();
  return e && root && e->is_inside(root, true);
}

bool window::start_animation(html::element* e, html::animation* a, const html::style* new_style,
                             const html::style* old_style) {
  if (!hwnd() || html::tristate_yes(minimized_by_engine)) return false;
  return html::view::start_animation(e, a, new_style, old_style);
}

bool window::request_animation_frame() {
  pal::window_handle h = hwnd();
  pal::window_rect update;
  if (h && !pal::get_update_rect(h, update) && !animation_timer && !painting) {
    pal::set_timer(h, animation_timer_id, 10, animation_timer_proc);
    animation_timer = true;
  }
  return true;
}

void window::cancel_animation_timer() {
  if (pal::window_handle h = hwnd()) pal::kill_timer(h, animation_timer_id);
  animation_timer = false;
}

void animation_timer_proc(pal::window_handle h, uint32_t, uintptr_t id, uint32_t) {
  pal::kill_timer(h, id);
  window* w = window::from_handle(h);
  if (!w) return;
  tool::handle<window> hold(w);
  w->animation_timer = false;
  w->on_animation_timer();
}

gool::geom::point_t<int> window::work_area_size() {
  pal::window_rect work = pal::system_work_area();
  return {work.width(), work.height()};
}

void window::track_show_state() {
  pal::window_handle h = hwnd();
  if (!h) return;
  int command = show_command_of(h);
  if (command == shown_command) return;
  shown_command = command;
  // Full screen ends with the maximized state it rides on, whoever ended it.
  if (command != pal::SW_SHOWMAXIMIZED) full_screen = 255;
  // Shown again: the animations catch up at once.
  if (command == pal::SW_SHOWNORMAL || command == pal::SW_SHOWMAXIMIZED || command == pal::SW_RESTORE) {
    minimized_by_engine = 255;
    on_animation_timer();
    if (hwnd() != h) return;
  }
  reported_state = window_state();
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
