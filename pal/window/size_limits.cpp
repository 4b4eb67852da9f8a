// Size limits of top-levels, standing in for the track sizes the system asks a window for with
// WM_GETMINMAXINFO: the outer sizes the window answers become client sizes (the window manager's
// decoration lies outside the client area here), the platform gets them, and the layer keeps
// sizes inside them.
#include <algorithm>

#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_drag.h"
#include "pal/window/window_state.h"

namespace pal {

namespace window_detail {

window_rect clamp_to_limits(const size_limits& l, const window_rect& r, int edge) {
  int width = r.width(), height = r.height();
  if (l.min_width > 0) width = std::max(width, l.min_width);
  if (l.max_width > 0) width = std::min(width, l.max_width);
  if (l.min_height > 0) height = std::max(height, l.min_height);
  if (l.max_height > 0) height = std::min(height, l.max_height);
  width = std::max(width, 1), height = std::max(height, 1);
  bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  window_rect out = r;
  if (left)
    out.left = r.right - width;
  else
    out.right = r.left + width;
  if (top)
    out.top = r.bottom - height;
  else
    out.bottom = r.top + height;
  return out;
}

size_cap current_size_cap() {
  size_cap cap;
  int widest = 0, tallest = 0;
  for (const monitor_info& m : monitors()) {
    widest = std::max(widest, m.work_area.width());
    tallest = std::max(tallest, m.work_area.height());
  }
  // No monitor known: only the absolute limits hold.
  if (widest > 0) cap.width = int(std::min<int64_t>(int64_t(widest) * 2, cap.width));
  if (tallest > 0) cap.height = int(std::min<int64_t>(int64_t(tallest) * 2, cap.height));
  return cap;
}

void fit_size_to_cap(const size_cap& cap, int& width, int& height) {
  width = std::clamp(width, 1, std::max(cap.width, 1));
  height = std::clamp(height, 1, std::max(cap.height, 1));
  constexpr int64_t bytes_per_pixel = 4;
  const int64_t rows = max_back_buffer_bytes / bytes_per_pixel / width;
  if (height > rows) height = int(std::max<int64_t>(rows, 1));
}

}  // namespace window_detail

namespace {

// An outer size less the decoration; 0 stays no limit, anything else is at least 1 pixel.
int client_size(int outer, int decoration) {
  if (outer <= 0) return 0;
  return int(std::clamp<int64_t>(int64_t(outer) - decoration, 1, 32767));
}

}  // namespace

bool refresh_size_limits(window_handle window) {
  if (!on_main_thread() || !is_window(window) || parent_window(window)) return false;
  min_max_info info;
  send_message(window, WM_GETMINMAXINFO, 0, reinterpret_cast<intptr_t>(&info));
  frame_extents e = window_frame_extents(window);
  size_limits l;
  l.min_width = client_size(info.min_track.x, e.left + e.right);
  l.min_height = client_size(info.min_track.y, e.top + e.bottom);
  l.max_width = client_size(info.max_track.x, e.left + e.right);
  l.max_height = client_size(info.max_track.y, e.top + e.bottom);
  auto& s = window_detail::state();
  bool changed = false, resize = false;
  window_rect sized;
  {
    std::lock_guard guard(s.lock);
    auto* w = window_detail::find_locked(s, window);
    if (!w) return false;
    changed = w->limits != l;
    w->limits = l;
    // A minimized or maximized window keeps the size its state gives it.
    if (!w->minimized && !w->maximized) {
      sized = window_detail::clamp_to_limits(l, w->bounds, 0);
      resize = sized != w->bounds;
    }
  }
  if (changed) window_detail::driver().size_limits_changed(window, l);
  if (resize)
    set_window_pos(window, 0, 0, 0, sized.width(), sized.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool get_size_limits(window_handle window, size_limits& out) {
  auto& s = window_detail::state();
  std::lock_guard guard(s.lock);
  auto* w = window_detail::find_locked(s, window);
  if (!w) return false;
  out = w->limits;
  return true;
}

}  // namespace pal
