// The window face over the window layer's calls.
#include "mswin/window_face.h"

#include <algorithm>

#include "mswin/window.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/monitors.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace mswin::face {

using point = gool::geom::point_t<int>;

namespace {
// The outer rectangle: the layer's rectangle (the client area) grown by the decoration.
bool outer_rect(pal::window_handle h, pal::window_rect& out) {
  if (!pal::window_bounds(h, out)) return false;
  int x = 0, y = 0;
  pal::client_to_screen(h, x, y);
  pal::frame_extents e = pal::window_frame_extents(h);
  out = {x - e.left, y - e.top, x + out.width() + e.right, y + out.height() + e.bottom};
  return true;
}
}  // namespace

point position(pal::window_handle h) {
  pal::window_rect r;
  return outer_rect(h, r) ? point{r.left, r.top} : point{0, 0};
}

point client_origin_on_screen(pal::window_handle h) {
  return pal::is_window(h) ? window_to_screen(h, {0, 0}, true) : point{0, 0};
}

point cursor_position(pal::window_handle h, bool client) {
  if (!pal::is_window(h)) return {0, 0};
  int x = 0, y = 0;
  pal::cursor_position(x, y);
  return screen_to_window(h, {x, y}, client);
}

point client_size(pal::window_handle h) {
  pal::window_rect r;
  return pal::client_rect(h, r) ? point{r.width(), r.height()} : point{0, 0};
}

point window_size(pal::window_handle h) {
  pal::window_rect r;
  return outer_rect(h, r) ? point{r.width(), r.height()} : point{0, 0};
}

void invalidate(pal::window_handle h, const gool::geom::rect_t<int>& r) {
  if (r.empty()) return;
  auto edge = [](int v) { return int(std::min<int64_t>(int64_t(v) + 1, INT32_MAX)); };
  pal::window_rect area{r.left, r.top, edge(r.right), edge(r.bottom)};
  pal::invalidate_rect(h, &area);
}

void update_now(pal::window_handle h) { pal::update_window(h); }

void refresh_frame(pal::window_handle h) {
  pal::set_window_pos(h, 0, 0, 0, 0, 0,
                      pal::SWP_NOSIZE | pal::SWP_NOMOVE | pal::SWP_NOOWNERZORDER | pal::SWP_FRAMECHANGED |
                          pal::SWP_NOACTIVATE | pal::SWP_NOZORDER);
}

bool animate(pal::window_handle h, uint32_t flags, uint32_t /*time_ms*/) {
  if (!pal::is_window(h)) return false;
  int command = (flags & AW_HIDE) ? pal::SW_HIDE : (flags & AW_ACTIVATE) ? pal::SW_SHOW : pal::SW_SHOWNOACTIVATE;
  pal::show_window(h, command);
  return true;
}

bool is_shown(pal::window_handle h) {
  pal::window_placement placement;
  return pal::is_window_visible(h) && pal::get_window_placement(h, placement) &&
         placement.show_command != pal::SW_SHOWMINIMIZED && placement.show_command != pal::SW_MINIMIZE;
}

void enable(pal::window_handle h, bool on) { pal::enable_window(h, on); }

bool is_enabled(pal::window_handle h) { return pal::is_window_enabled(h); }

}  // namespace mswin::face
