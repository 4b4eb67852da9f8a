// The window's back-buffer render target and the window's drawing faults for tests.
#include "pal/window/window_target.h"

#include <algorithm>
#include <utility>

#include "pal/window/paint.h"
#include "pal/window/window_state.h"

namespace pal {

using window_detail::find_locked;
using window_detail::state;

tool::handle<window_target> window_target::create(window_handle window, int width, int height, bool software) {
  if (!is_window(window)) return nullptr;
  tool::handle<window_target> t(new window_target());
  t->handle = window;
  t->software = software;
  t->size_w = std::max(width, 0);
  t->size_h = std::max(height, 0);
  return t;
}

void window_target::resize(int width, int height) {
  size_w = std::max(width, 0);
  size_h = std::max(height, 0);
  ++resizes;
}

bool window_target::begin(const window_rect& area) {
  cairo_surface_t* buffer = back_buffer(handle, area);
  if (!buffer) {
    detach();
    return false;
  }
  const int w = std::min(size_w, cairo_image_surface_get_width(buffer));
  const int h = std::min(size_h, cairo_image_surface_get_height(buffer));
  const bool bound = attach(buffer, 0, 0, w, h);
  cairo_surface_destroy(buffer);
  begin_draw();
  return bound;
}

int32_t window_target::end(const window_rect& area) {
  const int32_t fault = take_end_draw_fault(handle);
  const bool drawn = end_draw();
  // The target lets go of the back buffer, which a resize may replace before the next begin.
  detach();
  if (fault != gfx2d::draw_ok) return fault;
  if (!drawn) return gfx2d::draw_failed;
  present_back_buffer(handle, area);
  return gfx2d::draw_ok;
}

bool fail_next_end_draw(window_handle window, int32_t result) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  w->end_draw_fault = result;
  return true;
}

int32_t take_end_draw_fault(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return gfx2d::draw_ok;
  return std::exchange(w->end_draw_fault, gfx2d::draw_ok);
}

bool blank_next_layered_read(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  w->blank_layered_read = true;
  return true;
}

bool take_blank_layered_read(window_handle window) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  return w && std::exchange(w->blank_layered_read, false);
}

}  // namespace pal
