// mswin::window's core geometry: coordinate conversions between the screen and a window, position
// and sizes (a minimized or hidden window answers its normal placement), invalidation and refresh
// (nothing while the view closes), moving, the frame margins, the element under the cursor, and
// closing. The layer's window rectangle is the client area; decorations lie outside it, so the
// outer rectangle is the client area grown by the frame margins.
#include <algorithm>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "mswin/screens.h"
#include "mswin/window.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin {

namespace {

using point = gool::geom::point_t<int>;

bool minimized_or_hidden(pal::window_handle h) { return pal::is_iconic(h) || !pal::is_window_visible(h); }

// The top-left of the client area on the screen, from the normal placement for a minimized or
// hidden top-level.
point client_origin(pal::window_handle h) {
  pal::window_placement placement;
  if (minimized_or_hidden(h) && pal::get_window_placement(h, placement) && !pal::parent_window(h))
    return {placement.normal.left, placement.normal.top};
  int x = 0, y = 0;
  pal::client_to_screen(h, x, y);
  return {x, y};
}

// The decoration's left and top thickness: what lies between the outer rectangle and the client.
point decoration_offset(pal::window_handle h) {
  pal::frame_extents e = pal::window_frame_extents(h);
  return {e.left, e.top};
}

}  // namespace

// ---- Conversions

int mirror_x(pal::window_handle window, int x) {
  if (!(uint32_t(pal::window_long(window, pal::GWL_EXSTYLE)) & pal::WS_EX_LAYOUTRTL)) return x;
  pal::window_rect client;
  if (!pal::client_rect(window, client)) return x;
  // Mirrored across the client area, [left, right) onto itself (the mouse input uses this too).
  return client.right - 1 - (x - client.left);
}

point screen_to_window(pal::window_handle window, point pt, bool client) {
  point origin = client_origin(window);
  point r{pt.x - origin.x, pt.y - origin.y};
  if (!client) {
    point d = decoration_offset(window);
    r = {r.x + d.x, r.y + d.y};
  }
  r.x = mirror_x(window, r.x);
  return r;
}

point window_to_screen(pal::window_handle window, point pt, bool client) {
  point r{mirror_x(window, pt.x), pt.y};
  if (!client) {
    point d = decoration_offset(window);
    r = {r.x - d.x, r.y - d.y};
  }
  point origin = client_origin(window);
  return {r.x + origin.x, r.y + origin.y};
}

html::element* element_of_window(pal::window_handle other) {
  if (!other || !pal::on_main_thread() || !pal::is_window(other)) return nullptr;
  html::element* slot = nullptr;
  intptr_t reply = pal::send_message(other, whois_message(), 0, intptr_t(reinterpret_cast<uintptr_t>(&slot)));
  return reply == whois_reply ? slot : nullptr;
}

// ---- Position and sizes

gool::geom::point_t<int> window::window_position() {
  pal::window_handle h = hwnd();
  if (!h) return html::view::window_position();
  point origin = client_origin(h);
  gool::geom::rect_t<int> m = frame_margins();
  return {origin.x - m.left, origin.y - m.top};
}

gool::geom::point_t<int> window::window_size() {
  pal::window_handle h = hwnd();
  if (!h) return html::view::window_size();
  pal::window_rect bounds;
  pal::window_placement placement;
  if (minimized_or_hidden(h) && pal::get_window_placement(h, placement))
    bounds = placement.normal;
  else if (!pal::window_bounds(h, bounds))
    return {0, 0};
  gool::geom::rect_t<int> m = frame_margins();
  return {bounds.width() + m.left + m.right, bounds.height() + m.top + m.bottom};
}

gool::geom::point_t<int> window::current_client_size() {
  if (cached_client.x < 1 || cached_client.y < 1) {
    pal::window_rect client;
    if (pal::window_handle h = hwnd(); h && pal::client_rect(h, client))
      cached_client = {client.width(), client.height()};
  }
  return cached_client;
}

gool::geom::point_t<int> window::screen_origin() {
  pal::window_handle h = hwnd();
  if (!h) return html::view::screen_origin();
  return window_to_screen(h, {0, 0}, true);
}

bool window::is_window_visible() {
  pal::window_handle h = hwnd();
  return h && pal::is_window_visible(h);
}

bool window::is_window_minimized() {
  pal::window_handle h = hwnd();
  return h && pal::is_iconic(h);
}

// ---- Invalidation

void window::refresh() {
  pal::window_handle h = hwnd();
  if (closed || !h) return;
  uint8_t shown = is_window_visible() && !is_window_minimized() ? 1 : 0;
  if (shown != shown_state) {
    shown_state = shown;
    animation_switch(shown != 0);
  }
  if (!pal::is_window_visible(h)) return;
  point size = current_client_size();
  dirty_area = {0, 0, size.x - 1, size.y - 1};
  pal::invalidate_rect(h, nullptr);
}

void window::invalidate(const gool::geom::rect_t<int>& r) {
  pal::window_handle h = hwnd();
  if (closed || !h || r.empty()) return;
  if (dirty_area.empty())
    dirty_area = r;
  else
    dirty_area = {std::min(dirty_area.left, r.left), std::min(dirty_area.top, r.top),
                  std::max(dirty_area.right, r.right), std::max(dirty_area.bottom, r.bottom)};
  // The layer's rectangles are exclusive; 64-bit sums keep an extreme edge from wrapping.
  auto edge = [](int v) { return int(std::min<int64_t>(int64_t(v) + 1, INT32_MAX)); };
  pal::window_rect area{r.left, r.top, edge(r.right), edge(r.bottom)};
  pal::invalidate_rect(h, &area);
}

void window::update_now() {
  pal::window_handle h = hwnd();
  if (closed || !h) return;
  pal::update_window(h);
}

void window::on_size(gool::geom::point_t<int> size) {
  cached_client = size;
  vks::xview::on_size(size);
}

// ---- Moving and the frame

void window::move_to(const gool::geom::rect_t<int>& r, bool adjust) {
  explicitly_placed = true;
  pal::window_handle h = hwnd();
  if (!h || r.empty()) return;
  // `r` is the outer rectangle, or the client area when adjusting a standard frame; the layer
  // places the client area.
  gool::geom::rect_t<int> client = r;
  if (!(adjust && current_frame_kind() == 0)) {
    gool::geom::rect_t<int> m = frame_margins();
    client = {r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
  }
  int x = client.left, y = client.top;
  if (pal::window_handle parent = pal::parent_window(h)) pal::screen_to_client(parent, x, y);
  pal::set_window_pos(h, 0, x, y, std::max(client.width(), 1), std::max(client.height(), 1),
                      pal::SWP_NOZORDER | pal::SWP_NOACTIVATE);
}

gool::geom::rect_t<int> window::frame_margins() {
  pal::window_handle h = hwnd();
  if (!h) return {0, 0, 0, 0};
  uint32_t style = uint32_t(pal::window_long(h, pal::GWL_STYLE));
  if (!(style & (pal::WS_CAPTION | pal::WS_THICKFRAME))) return {0, 0, 0, 0};
  pal::frame_extents e = pal::window_frame_extents(h);
  // Maximized, the sizing frame goes: the sides lose their border and the top keeps the caption.
  if (pal::is_zoomed(h)) return {0, std::max(e.top - e.bottom, 0), 0, 0};
  return {e.left, e.top, e.right, e.bottom};
}

gool::geom::rect_t<int> window::monitor_work_area(const gool::geom::rect_t<int>& near) {
  pal::window_handle h = hwnd();
  return h ? mswin::monitor_work_area(h, near) : html::view::monitor_work_area(near);
}

void window::on_dpi_changed(gool::geom::point_t<int> dpi, const gool::geom::rect_t<int>& suggested) {
  on_resolution_changed(dpi.x, dpi.y);
  move_to(suggested, false);
}

// ---- The cursor

// The pointer the layer last saw, in window coordinates; the last mouse message's point before any.
gool::geom::point_t<int> window::cursor_position() {
  pal::window_handle h = hwnd();
  int x = 0, y = 0;
  if (!h || !pal::cursor_position(x, y)) return last_mouse_point;
  return screen_to_window(h, {x, y}, current_frame_kind() == 0);
}

html::element* window::element_under_cursor() {
  pal::window_handle h = hwnd();
  if (!h) return nullptr;
  int x = 0, y = 0;
  pal::window_handle under = pal::cursor_position(x, y);
  if (!under) return html::view::element_under_cursor();
  html::element* root = under == h ? static_cast<html::element*>(current_document()) : element_of_window(under);
  if (!root || !owns(root)) return nullptr;
  return element_at(screen_to_window(h, {x, y}, current_frame_kind() == 0));
}

bool window::is_screen_point_over(gool::geom::point_t<int> screen_pt) {
  pal::window_handle h = hwnd();
  if (!h) return false;
  pal::window_rect client;
  if (!pal::client_rect(h, client)) return false;
  int x = screen_pt.x, y = screen_pt.y;
  return pal::screen_to_client(h, x, y) && client.contains(x, y);
}

// ---- Closing

bool window::request_close() {
  pal::window_handle h = hwnd();
  if (!h || !current_document()) return false;
  if (!(uint32_t(pal::window_long(h, pal::GWL_STYLE)) & pal::WS_CHILD))
    pal::post_message(h, pal::WM_CLOSE, uintptr_t(h), 0);
  return true;
}

bool window::destroy_window() {
  pal::window_handle h = hwnd();
  if (!h) return false;
  pal::destroy_window(h);
  return true;
}

void window::close_window() {
  pal::window_handle h = hwnd();
  if (!h) {
    html::view::close_window();
    return;
  }
  {
    std::lock_guard<std::recursive_mutex> lock(view_lock);
    close_pending = true;
  }
  // The window procedure destroys the window after the message it runs; an empty message makes
  // sure one comes.
  pal::post_message(h, pal::WM_NULL, 0, 0);
}

}  // namespace mswin
