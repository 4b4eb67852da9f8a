// Window positions, z-order, the shown-state machine, placement and enabling. Every change is made
// in the window table first, then told to the driver and announced to the window, with the lock
// released around both.
#include "pal/window/window_geometry.h"

#include <algorithm>

#include "pal/window/focus.h"
#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_drag.h"
#include "pal/window/window_state.h"

namespace pal {

using window_detail::driver;
using window_detail::find_locked;
using window_detail::layer_state;
using window_detail::shown_state;
using window_detail::state;

namespace {

int clamp_position(int v) { return std::clamp(v, -32767, 32767); }
// A rectangle at (x, y) of the size kept inside the cap.
window_rect capped(const window_detail::size_cap& cap, int x, int y, int width, int height) {
  window_detail::fit_size_to_cap(cap, width, height);
  return {x, y, x + width, y + height};
}

void set_shown_bits_locked(window_detail::window_record& w) {
  w.style &= ~state_style_bits;
  if (w.shown != shown_state::hidden) w.style |= WS_VISIBLE;
  if (w.minimized) w.style |= WS_MINIMIZE;
  if (w.maximized) w.style |= WS_MAXIMIZE;
}

// Puts a window in its sibling list at the place `insert_after` names (the lock is held).
bool reorder_locked(layer_state& s, window_handle window, window_detail::window_record& w,
                    int64_t insert_after) {
  std::vector<window_handle>* list = &s.top_levels;
  if (w.parent) list = &find_locked(s, w.parent)->children;
  bool was_topmost = w.ex_style & WS_EX_TOPMOST;
  if (!w.parent && insert_after == HWND_TOPMOST) w.ex_style |= WS_EX_TOPMOST;
  if (!w.parent && insert_after == HWND_NOTOPMOST) w.ex_style &= ~WS_EX_TOPMOST;
  std::erase(*list, window);
  auto topmost = [&s](window_handle h) {
    auto* r = find_locked(s, h);
    return r && !r->parent && (r->ex_style & WS_EX_TOPMOST);
  };
  // Topmost top-levels stay above the others: a window moves inside its own band.
  bool mine_topmost = topmost(window);
  auto first_topmost = std::find_if(list->begin(), list->end(), topmost);
  auto band_begin = mine_topmost ? first_topmost : list->begin();
  auto band_top = mine_topmost ? list->end() : first_topmost;
  if (insert_after == HWND_BOTTOM) {
    list->insert(band_begin, window);
  } else if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
    list->insert(band_top, window);
  } else {
    // Behind a sibling: just below it in the list, kept inside the window's band.
    auto at = std::find(list->begin(), list->end(), window_handle(insert_after));
    if (at == list->end()) at = band_top;
    at = std::clamp(at, band_begin, band_top);
    list->insert(at, window);
  }
  return was_topmost != bool(w.ex_style & WS_EX_TOPMOST);
}

struct change {
  window_position pos;
  bool moved = false, sized = false, shown = false, hidden = false, state_changed = false;
  bool restyled = false;
  window_detail::native_window described;
  window_rect bounds;
  shown_state shown_as = shown_state::hidden;
};

// Tells the driver and the window what changed.
void announce(window_handle window, const change& c, bool activate) {
  if (c.restyled) driver().restyled(c.described);
  if (c.moved || c.sized) driver().placed(window, c.bounds);
  if (c.shown) send_message(window, WM_SHOWWINDOW, 1, 0);
  if (c.hidden) send_message(window, WM_SHOWWINDOW, 0, 0);
  if (c.shown || c.hidden || c.state_changed) driver().shown(window, c.shown_as, activate);
  if (c.moved || c.sized || c.shown || c.hidden || c.state_changed || c.restyled) {
    window_position pos = c.pos;
    send_message(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&pos));
  }
}

// The rectangle a maximized window takes: its monitor's work area, or its parent's client area.
window_rect maximized_bounds_locked(layer_state& s, const window_detail::window_record& w) {
  if (w.parent) {
    auto* p = find_locked(s, w.parent);
    return {0, 0, p->bounds.width(), p->bounds.height()};
  }
  auto list = monitors();  // the drivers answer without taking the layer's lock
  if (list.empty()) return w.bounds;
  int index = 0, best = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    const window_rect& m = list[i].bounds;
    int wx = std::max(0, std::min(m.right, w.bounds.right) - std::max(m.left, w.bounds.left));
    int hy = std::max(0, std::min(m.bottom, w.bounds.bottom) - std::max(m.top, w.bounds.top));
    if (wx * hy > best) best = wx * hy, index = int(i);
  }
  return list[size_t(index)].work_area;
}

void fill_position(change& c, window_handle window, const window_detail::window_record& w) {
  c.pos.window = window;
  c.pos.x = w.bounds.left, c.pos.y = w.bounds.top;
  c.pos.cx = w.bounds.width(), c.pos.cy = w.bounds.height();
  if (!c.moved) c.pos.flags |= SWP_NOMOVE;
  if (!c.sized && !c.state_changed) c.pos.flags |= SWP_NOSIZE;
  if (c.shown) c.pos.flags |= SWP_SHOWWINDOW;
  if (c.hidden) c.pos.flags |= SWP_HIDEWINDOW;
  c.bounds = w.bounds;
  c.shown_as = w.shown;
}

}  // namespace

bool set_window_pos(window_handle window, int64_t insert_after, int x, int y, int cx, int cy,
                    uint32_t flags) {
  if (!on_main_thread()) return false;
  auto& s = state();
  change c;
  bool activate = false;
  const window_detail::size_cap cap = window_detail::current_size_cap();
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return false;
    window_rect b = w->bounds;
    if (!(flags & SWP_NOMOVE)) {
      int nx = clamp_position(x), ny = clamp_position(y);
      b = {nx, ny, nx + b.width(), ny + b.height()};
    }
    if (!(flags & SWP_NOSIZE)) {
      b = capped(cap, b.left, b.top, cx, cy);
      // A top-level's size stays inside the limits it last answered (not so a maximized one's).
      if (!w->parent && !w->minimized && !w->maximized) b = window_detail::clamp_to_limits(w->limits, b, 0);
      b = capped(cap, b.left, b.top, b.width(), b.height());  // a minimum asked for stays under the cap too
    }
    c.moved = b.left != w->bounds.left || b.top != w->bounds.top;
    c.sized = b.width() != w->bounds.width() || b.height() != w->bounds.height();
    w->bounds = b;
    if (!w->minimized && !w->maximized) w->normal = b;
    if (!(flags & SWP_NOZORDER)) c.restyled = reorder_locked(s, window, *w, insert_after);
    if ((flags & SWP_SHOWWINDOW) && w->shown == shown_state::hidden) {
      w->shown = w->minimized ? shown_state::minimized : w->maximized ? shown_state::maximized : shown_state::normal;
      c.shown = true;
      activate = !(flags & SWP_NOACTIVATE) && !w->parent && !(w->ex_style & WS_EX_NOACTIVATE);
    } else if ((flags & SWP_HIDEWINDOW) && w->shown != shown_state::hidden) {
      w->shown = shown_state::hidden;
      c.hidden = true;
    }
    set_shown_bits_locked(*w);
    c.pos.insert_after = insert_after;
    c.pos.flags = flags & (SWP_NOZORDER | SWP_NOACTIVATE);
    fill_position(c, window, *w);
    if (c.restyled) c.described = window_detail::describe_locked(s, window);
  }
  // A changed frame: the window is asked again whether it draws its own.
  if (flags & SWP_FRAMECHANGED) window_detail::measure_frame(window);
  announce(window, c, activate);
  if (c.hidden && active_window() == window) set_active_window(0);
  if (activate) set_active_window(window);
  return true;
}

bool show_window(window_handle window, int command) {
  if (!on_main_thread()) return false;
  auto& s = state();
  change c;
  bool was_visible, activate = false;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return false;
    was_visible = w->shown != shown_state::hidden;
    bool minimized = w->minimized, maximized = w->maximized;
    switch (command) {
      case SW_HIDE:
        if (!was_visible) return false;
        w->shown = shown_state::hidden;
        c.hidden = true;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
      case SW_SHOWNOACTIVATE: minimized = maximized = false; activate = command != SW_SHOWNOACTIVATE; break;
      case SW_SHOWMINIMIZED: minimized = true; activate = true; break;
      case SW_MINIMIZE: minimized = true; break;
      case SW_SHOWMAXIMIZED: minimized = false, maximized = true; activate = true; break;
      case SW_SHOW: activate = true; break;
      default: return false;
    }
    if (command != SW_HIDE) {
      window_rect normal = w->normal;
      c.state_changed = minimized != w->minimized || maximized != w->maximized;
      // Leaving the normal state keeps its bounds for the next restore.
      if (!w->minimized && !w->maximized) normal = w->bounds;
      window_rect b = w->bounds;
      if (maximized && !minimized && !w->maximized) {
        w->maximized = true;  // the monitor is found from the current bounds
        b = maximized_bounds_locked(s, *w);
      } else if (!maximized && !minimized && (w->maximized || w->minimized)) {
        b = normal;
      }
      w->minimized = minimized, w->maximized = maximized;
      w->normal = normal;
      c.moved = b.left != w->bounds.left || b.top != w->bounds.top;
      c.sized = b.width() != w->bounds.width() || b.height() != w->bounds.height();
      w->bounds = b;
      c.shown = !was_visible;
      w->shown = minimized ? shown_state::minimized : maximized ? shown_state::maximized : shown_state::normal;
      if (w->parent || (w->ex_style & WS_EX_NOACTIVATE)) activate = false;
    }
    set_shown_bits_locked(*w);
    fill_position(c, window, *w);
  }
  announce(window, c, activate);
  // A top-level coming into view is asked for its size limits.
  if (c.shown && !parent_window(window)) refresh_size_limits(window);
  if (command == SW_HIDE || command == SW_MINIMIZE) {
    if (active_window() == window) set_active_window(0);
  } else if (activate) {
    set_active_window(window);
  }
  return was_visible;
}

bool is_window_visible(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  // Visible when it and every window it lives in are shown.
  for (auto* w = find_locked(s, window); w; w = find_locked(s, w->parent))
    if (w->shown == shown_state::hidden) return false;
  return find_locked(s, window) != nullptr;
}

bool is_iconic(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  return w && w->minimized;
}

bool is_zoomed(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  return w && w->maximized && !w->minimized;
}

bool get_window_placement(window_handle window, window_placement& out) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  out.show_command = w->shown == shown_state::hidden ? SW_HIDE
                     : w->minimized                  ? SW_SHOWMINIMIZED
                     : w->maximized                  ? SW_SHOWMAXIMIZED
                                                     : SW_SHOWNORMAL;
  out.normal = w->normal;
  return true;
}

bool set_window_placement(window_handle window, const window_placement& placement) {
  auto& s = state();
  bool normal_now = false;
  const window_detail::size_cap cap = window_detail::current_size_cap();
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return false;
    window_rect n = placement.normal;
    int x = clamp_position(n.left), y = clamp_position(n.top);
    w->normal = capped(cap, x, y, n.width(), n.height());
    normal_now = !w->minimized && !w->maximized;
  }
  window_rect n;
  {
    std::lock_guard guard(s.lock);
    n = find_locked(s, window)->normal;
  }
  if (normal_now) set_window_pos(window, 0, n.left, n.top, n.width(), n.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  if (placement.show_command != SW_HIDE || is_window_visible(window)) show_window(window, placement.show_command);
  return true;
}

std::vector<window_handle> top_level_windows() {
  auto& s = state();
  std::lock_guard guard(s.lock);
  return s.top_levels;
}

window_handle window_from_point(int x, int y) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto holds = [&](window_handle h) {
    auto* w = find_locked(s, h);
    if (!w || !(w->style & WS_VISIBLE) || w->shown == window_detail::shown_state::minimized) return false;
    int ox, oy;
    window_detail::screen_origin_locked(s, h, ox, oy);
    return window_rect{ox, oy, ox + w->bounds.width(), oy + w->bounds.height()}.contains(x, y);
  };
  window_handle found = 0;
  for (auto it = s.top_levels.rbegin(); it != s.top_levels.rend() && !found; ++it)
    if (holds(*it)) found = *it;
  // Down through the children, topmost first, while one holds the point.
  for (bool deeper = found != 0; deeper;) {
    deeper = false;
    const auto& children = find_locked(s, found)->children;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      if (holds(*it)) {
        found = *it, deeper = true;
        break;
      }
  }
  return found;
}

bool enable_window(window_handle window, bool enable) {
  auto& s = state();
  bool was_disabled;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return false;
    was_disabled = w->style & WS_DISABLED;
    if (was_disabled == !enable) return was_disabled;
    if (enable)
      w->style &= ~WS_DISABLED;
    else
      w->style |= WS_DISABLED;
  }
  if (!enable) {
    // A disabled window keeps neither the focus nor the capture.
    window_handle f = focus_window();
    for (window_handle p = f; p; p = parent_window(p))
      if (p == window) {
        set_focus(0);
        break;
      }
    if (capture_window() == window) release_capture();
  }
  send_message(window, WM_ENABLE, enable ? 1 : 0, 0);
  return was_disabled;
}

bool is_window_enabled(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  return w && !(w->style & WS_DISABLED);
}

bool client_to_screen(window_handle window, int& x, int& y) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  if (!find_locked(s, window)) return false;
  int ox, oy;
  window_detail::screen_origin_locked(s, window, ox, oy);
  x += ox, y += oy;
  return true;
}

bool screen_to_client(window_handle window, int& x, int& y) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  if (!find_locked(s, window)) return false;
  int ox, oy;
  window_detail::screen_origin_locked(s, window, ox, oy);
  x -= ox, y -= oy;
  return true;
}

void native_window_moved(window_handle window, const window_rect& placed) {
  auto& s = state();
  change c;
  // A step of a drag: the window may change the rectangle, which the driver then places.
  window_rect bounds = placed;
  window_detail::drag_step(window, bounds);
  const window_detail::size_cap cap = window_detail::current_size_cap();
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w || w->parent) return;
    int x = clamp_position(bounds.left), y = clamp_position(bounds.top);
    window_rect b = capped(cap, x, y, bounds.width(), bounds.height());
    c.moved = b.left != w->bounds.left || b.top != w->bounds.top;
    c.sized = b.width() != w->bounds.width() || b.height() != w->bounds.height();
    if (!c.moved && !c.sized) return;
    w->bounds = b;
    if (!w->minimized && !w->maximized) w->normal = b;
    c.pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    fill_position(c, window, *w);
  }
  // The platform already placed it: only the window hears of it.
  window_position pos = c.pos;
  send_message(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&pos));
}

void native_window_minimized(window_handle window, bool minimized) {
  if (!on_main_thread()) return;
  auto& s = state();
  change c;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w || w->parent || w->shown == shown_state::hidden || w->minimized == minimized) return;
    w->minimized = minimized;
    w->shown = minimized ? shown_state::minimized : w->maximized ? shown_state::maximized : shown_state::normal;
    set_shown_bits_locked(*w);
    c.state_changed = true;
    c.pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    fill_position(c, window, *w);
  }
  window_position pos = c.pos;
  send_message(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<intptr_t>(&pos));
  if (minimized && active_window() == window) set_active_window(0);
}

}  // namespace pal
