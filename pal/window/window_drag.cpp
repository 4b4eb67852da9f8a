// Non-client drags, standing in for the system's move and size loop that a press on a window's
// caption or sizing border starts: WM_ENTERSIZEMOVE, WM_MOVING or WM_SIZING at each step with the
// rectangle the window may change, WM_EXITSIZEMOVE at the end. The window manager runs the drag
// when the driver hands it over; otherwise the layer moves the window by the pointer's travel.
#include "pal/window/window_drag.h"

#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_state.h"

namespace pal {

namespace window_detail {

namespace {

struct drag_record {
  window_handle window = 0;
  int hit = 0;     // HTCAPTION, or HTLEFT .. HTBOTTOMRIGHT
  int button = 0;  // of the pointer event that started it
  bool native = false;  // the platform runs it
  window_rect start;    // the window's bounds when it started
  int start_x = 0, start_y = 0;  // the pointer then (screen)
  window_rect corrected;  // the last corrective placement, whose echo is no step
  bool has_correction = false;
};

// Main thread only, as every window is.
drag_record& current() {
  static drag_record d;
  return d;
}

bool sizing_hit(int hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }
// HTLEFT 10 .. HTBOTTOMRIGHT 17 name the edges in the order of WMSZ_LEFT 1 .. WMSZ_BOTTOMRIGHT 8.
int edge_of(int hit) { return hit - HTLEFT + WMSZ_LEFT; }

size_limits limits_of(window_handle window) {
  size_limits l;
  get_size_limits(window, l);
  return l;
}

// Tells the window of a step; answers the rectangle it leaves.
window_rect announce_step(const drag_record& d, window_rect r) {
  if (d.hit == HTCAPTION)
    send_message(d.window, WM_MOVING, 0, reinterpret_cast<intptr_t>(&r));
  else
    send_message(d.window, WM_SIZING, uintptr_t(edge_of(d.hit)), reinterpret_cast<intptr_t>(&r));
  return r;
}

}  // namespace

bool self_framed(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  return w && ((w->style & WS_CAPTION) != WS_CAPTION || w->own_frame);
}

void measure_frame(window_handle window) {
  auto& s = state();
  window_rect r;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return;
    w->nc_default = false;
    r = w->bounds;
  }
  send_message(window, WM_NCCALCSIZE, 1, reinterpret_cast<intptr_t>(&r));
  native_window described;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w || w->own_frame == !w->nc_default) return;
    w->own_frame = !w->nc_default;
    described = describe_locked(s, window);
  }
  driver().restyled(described);
}

bool begin_drag(window_handle window, int hit, const pointer_event& e, int screen_x, int screen_y) {
  if (e.button != 1 || (hit != HTCAPTION && !sizing_hit(hit))) return false;
  if (current().window || parent_window(window) || is_iconic(window) || is_zoomed(window)) return false;
  // The limits are read afresh for the drag, as the system asks before its loop.
  refresh_size_limits(window);
  window_rect start;
  if (!window_bounds(window, start)) return false;
  drag_record d;
  d.window = window, d.hit = hit, d.button = e.button;
  d.start = start, d.start_x = screen_x, d.start_y = screen_y;
  current() = d;
  send_message(window, WM_ENTERSIZEMOVE, 0, 0);
  if (current().window != window) return true;  // the window went, or ended the drag itself
  if (!is_window(window)) {
    current() = {};
    return true;
  }
  current().native = driver().begin_drag(window, hit, e.button, screen_x, screen_y, e.time);
  return true;
}

bool drag_pointer(const pointer_event& e, int screen_x, int screen_y) {
  drag_record& d = current();
  if (!d.window) return false;
  if (!is_window(d.window)) {
    d = {};
    return false;
  }
  if (e.kind == pointer_event::release) {
    if (e.button == d.button) end_drag();
    return true;
  }
  if (e.kind != pointer_event::motion || d.native) return true;
  int dx = screen_x - d.start_x, dy = screen_y - d.start_y;
  window_rect r = d.start;
  if (d.hit == HTCAPTION) {
    r = {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
  } else {
    int edge = edge_of(d.hit);
    if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) r.left += dx;
    if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) r.right += dx;
    if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) r.top += dy;
    if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) r.bottom += dy;
    r = clamp_to_limits(limits_of(d.window), r, edge);
  }
  window_handle window = d.window;
  r = announce_step(d, r);
  if (is_window(window))
    set_window_pos(window, 0, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool drag_step(window_handle window, window_rect& bounds) {
  drag_record& d = current();
  if (!d.window || d.window != window || !d.native) return false;
  if (d.has_correction && bounds == d.corrected) {
    d.has_correction = false;
    return false;
  }
  window_rect proposed = bounds;
  bounds = announce_step(d, bounds);
  if (bounds != proposed && is_window(window)) {
    current().corrected = bounds;
    current().has_correction = true;
    driver().placed(window, bounds);
  }
  return true;
}

void end_drag() {
  drag_record d = current();
  current() = {};
  if (d.window && is_window(d.window)) send_message(d.window, WM_EXITSIZEMOVE, 0, 0);
}

void forget_drag() { current() = {}; }

}  // namespace window_detail

window_handle dragged_window() {
  window_handle w = window_detail::current().window;
  return w && is_window(w) ? w : 0;
}

}  // namespace pal
