// mswin::window's construction and destruction, attaching to and detaching from the pal window,
// setup, activation, focus, size limits and the aspect ratio, and the WM_PAINT and WM_NCCALCSIZE
// entries. Size limits never hold a component below 1 or above 32,767 (the inherit marker aside),
// so that the dispatcher's sums with the frame margins stay in range.
#include "mswin/window.h"

#include <algorithm>

#include "gool/bitmap.h"
#include "gool/cursor.h"
#include "gool/image.h"
#include "gool/theme_classes.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "mswin/drop_target.h"
#include "mswin/window_controls.h"
#include "pal/window/drag_drop.h"
#include "pal/window/focus.h"
#include "pal/window/message_queue.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

// ---- Construction and destruction

window::window(const html::window_params& params) : vks::xview(params) {
  window_type = params.type;
  // The view keeps its resolution unset until the window's monitor is asked.
  refresh_pixels_per_inch();
}

window::~window() {
  if (drop && pal::drop_target_of(hwnd()) == drop.get()) pal::revoke_drag_drop(hwnd());
  host_object = nullptr;
  root_element = nullptr;
  if (controls) {
    detach_window_handler(controls);
    controls = nullptr;
  }
  window_icon = nullptr;
  current_cursor = nullptr;
  parent_background = nullptr;
  kill_all_timers();
}

window* window::from_handle(pal::window_handle h) {
  return dynamic_cast<window*>(html::view::from_hwnd(h));
}

// ---- Attaching

void window::on_attach(pal::window_handle h) {
  pal::set_class_style(h, pal::class_style(h) | pal::CS_DBLCLKS | pal::CS_HREDRAW | pal::CS_VREDRAW);
  uint32_t style = uint32_t(pal::window_long(h, pal::GWL_STYLE));
  child = (style & pal::WS_CHILD) ? 1 : 0;
  ime.refresh_keyboard();
  set_window_handle(reinterpret_cast<void*>(uintptr_t(h)));
  // The process's first window opens the native theme's class handles.
  if (html::view::snapshot_all().size() == 1) gool::refresh_theme_classes(false);
  pal::register_drag_drop(h, &drop_state());
}

void window::on_detach() {
  if (drop) pal::revoke_drag_drop(hwnd());
  host_object = nullptr;
  set_window_handle(nullptr);
}

bool window::setup(const html::window_params& p) {
  rtl = html::tristate_yes(p.rtl);
  if (p.parent) set_parent_view(p.parent);
  unowned = p.unowned != 0;
  main_window = p.main_window != 0;
  own_vm = p.own_vm == 1 ? 1 : 0;
  window_type = p.type;
  // The machine follows: the owner's effective mode, else the parameters' flag.
  if (html::view* owner = parent_view())
    set_debug_mode(owner->debug_mode);
  else
    set_debug_mode(p.debug == 255 ? 255 : (p.debug & 0xFF));
  if (p.layered) set_layered(true);
  update_media_variables();
  return setup_document(p);
}

void window::detach() {
  tool::handle<html::view> hold(this);
  pal::window_handle h = hwnd();
  close();
  // After closing, so that a wake-up asked for while closing does not keep the timer.
  if (h && pal::is_window(h)) pal::kill_timer(h, idle_timer_id);
  wake_timer = false;
  if (tray_state == 1) remove_tray_icon();
}

bool window::activate(bool /*front*/) {
  pal::window_handle h = hwnd();
  if (!h) return false;
  pal::set_active_window(h);
  return true;
}

// ---- Sizing, size limits and the aspect ratio

bool window::on_sizing(int edge, gool::geom::rect_t<int>& r) {
  is_resizable();  // the view's sizing reads the stored answer
  return vks::xview::on_sizing(edge, r);
}

namespace {

// The stored form of a requested track size: unset unless both components are usable.
gool::geom::point_t<int> track_size_of(gool::geom::point_t<int> size) {
  auto usable = [](int32_t v) { return v == track_inherit || v >= 1; };
  if (!usable(size.x) || !usable(size.y)) return {track_not_set, track_not_set};
  auto clamp = [](int32_t v) { return v == track_inherit ? v : std::min(v, track_size_limit); };
  return {clamp(size.x), clamp(size.y)};
}

bool read_track_size(gool::geom::point_t<int> stored, gool::geom::point_t<int>& out) {
  if (stored.x == track_not_set || stored.y == track_not_set) return false;
  out.x = stored.x == track_inherit ? 0 : stored.x;
  out.y = stored.y == track_inherit ? 0 : stored.y;
  return true;
}

}  // namespace

bool window::min_track_size(gool::geom::point_t<int>& out) const { return read_track_size(min_track, out); }
bool window::max_track_size(gool::geom::point_t<int>& out) const { return read_track_size(max_track, out); }

// The window layer asks the window for its limits again (WM_GETMINMAXINFO) and applies them.
bool window::set_min_track_size(gool::geom::point_t<int> size) {
  min_track = track_size_of(size);
  if (pal::window_handle h = hwnd()) pal::refresh_size_limits(h);
  return true;
}

bool window::set_max_track_size(gool::geom::point_t<int> size) {
  max_track = track_size_of(size);
  if (pal::window_handle h = hwnd()) pal::refresh_size_limits(h);
  return true;
}


void window::enable(bool on) {
  pal::window_handle h = hwnd();
  if (h) pal::enable_window(h, on);
  // The flag, and enabled again: the element that had the focus gets it back.
  if (hwnd() == h) html::view::enable(on);
}

// ---- Focus

bool window::set_focus_element(html::element* e, int cause, bool force) {
  pal::window_handle h = hwnd();
  if (e && h && pal::focus_window() != h) {
    int32_t state = window_state();
    if (state != 2 && state != 4) pal::set_focus(h);
  }
  return html::view::set_focus_element(e, cause, force);
}

// A window the view counts as active is the foreground window here (the platform has one active
// top-level, which is also the foreground), so there is nothing to bring forward first.
bool window::do_set_focus(html::element* e, int cause, bool force) {
  return html::view::do_set_focus(e, cause, force);
}

// ---- Painting

void window::on_paint() {
  pal::window_handle h = hwnd();
  if (!h) return;
  pal::paint_info paint;
  if (!pal::begin_paint(h, paint)) return;
  if (!closed && !paint.rect.empty()) {
    gool::geom::rect_t<int> area{paint.rect.left, paint.rect.top, paint.rect.right - 1, paint.rect.bottom - 1};
    paint_dc(paint, area);
  }
  pal::end_paint(h, paint);
}

bool window::paint_dc(pal::paint_info& /*paint*/, gool::geom::rect_t<int> area) { return paint_window(area); }

bool window::print_client(uintptr_t /*dc*/, const gool::geom::rect_t<int>& /*area*/) { return false; }

intptr_t window::on_nc_calc_size(uintptr_t /*wparam*/, intptr_t /*lparam*/, bool& handled) {
  handled = current_frame_kind() == 4;
  return 0;
}

}  // namespace mswin
