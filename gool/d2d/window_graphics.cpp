// The window surfaces of the default backend: the back-buffer surface, the layered DIB surface,
// the host's surface, the off-screen surface, and the choice among them.
#include "gool/d2d/window_graphics.h"

#include <algorithm>
#include <cstring>

namespace d2d {

namespace pg = pal::gfx2d;

namespace {

point client_size_of(pal::window_handle window) {
  pal::window_rect r;
  if (!pal::client_rect(window, r)) return {};
  return {std::max(r.width(), 0), std::max(r.height(), 0)};
}

}  // namespace

tool::handle<window_graphics> window_graphics::create(pal::window_handle window, bool transparent, int32_t code) {
  tool::handle<window_graphics> g(new window_graphics(transparent));
  const point size = client_size_of(window);
  tool::handle<pal::window_target> t = pal::window_target::create(window, size.x, size.y, code == 2);
  if (!t) return nullptr;
  g->handle = window;
  g->target_of_window = t;
  g->set_target(t);
  g->last = size;
  pal::window_rect outer;
  pal::window_bounds(window, outer);
  g->clip = rect(0, 0, outer.width() - 1, outer.height() - 1);
  g->code = t->supports_hardware() ? 3 : 2;
  return g;
}

void window_graphics::resize(point size) {
  if (target_of_window && size.x > 0 && size.y > 0 && size != last) {
    target_of_window->resize(size.x, size.y);
    last = size;
  }
  clip = rect(0, 0, size.x - 1, size.y - 1);
}

pal::window_rect window_graphics::device_clip() const {
  // The clip box is in surface coordinates; the origin offset moved it by minus the offset.
  return {clip.left + offset.x, clip.top + offset.y, clip.right + 1 + offset.x, clip.bottom + 1 + offset.y};
}

bool window_graphics::begin_draw() { return target_of_window && target_of_window->begin(device_clip()); }

int32_t window_graphics::end_draw() {
  if (!target_of_window) return pg::draw_failed;
  return target_of_window->end(device_clip());
}

tool::handle<layered_window_graphics_hdc> layered_window_graphics_hdc::create(pal::window_handle window,
                                                                              int32_t code) {
  tool::handle<layered_window_graphics_hdc> g(new layered_window_graphics_hdc());
  g->handle = window;
  g->render_type = code != 3 ? 1 : 0;
  g->resize(client_size_of(window));
  return g;
}

void layered_window_graphics_hdc::resize(point size) {
  if (dc_target && section && section->width() == size.x && section->height() == size.y) return;
  section = new gool::dib32(size);
  if (!dc_target) {
    dc_target = new pg::dc_render_target();
    set_target(dc_target);
    // A target of the default kind supports the hardware; a software one does not.
    render_type = render_type == 0 ? 2 : 1;
  }
  if (section->bits()) dc_target->bind_dc(section->dc(), 0, 0, size.x, size.y);
  clip = rect(0, 0, size.x - 1, size.y - 1);
}

bool layered_window_graphics_hdc::begin_draw() {
  if (!dc_target || !dc_target->usable()) return false;
  dc_target->begin_draw();
  return true;
}

int32_t layered_window_graphics_hdc::end_draw() {
  const int32_t fault = pal::take_end_draw_fault(handle);
  const bool drawn = dc_target && dc_target->end_draw();
  if (fault != pg::draw_ok) return fault;
  return drawn ? pg::draw_ok : pg::draw_failed;
}

cairo_t* layered_window_graphics_hdc::interop_dc() {
  if (!section || !section->bits()) return nullptr;
  cairo_t* dc = section->dc();
  cairo_surface_t* s = cairo_get_target(dc);
  cairo_surface_flush(s);
  if (pal::take_blank_layered_read(handle)) {
    std::memset(section->bits(), 0, size_t(section->stride()) * size_t(section->height()));
    cairo_surface_mark_dirty(s);
  }
  return dc;
}

tool::handle<dx_window_graphics> dx_window_graphics::create(cairo_surface_t* host_surface) {
  tool::handle<dx_window_graphics> g(new dx_window_graphics());
  return g->bind_surface(host_surface) ? g : nullptr;
}

offscreen_graphics::offscreen_graphics(graphics* compatible_with, point size) : graphics(true) {
  const int w = std::max(size.x, 0), h = std::max(size.y, 0);
  if (compatible_with && compatible_with->target()) {
    offscreen = compatible_with->target()->create_compatible_render_target(w, h);
    if (offscreen) set_target(offscreen);
  }
  clip = rect(0, 0, size.x - 1, size.y - 1);
}

cairo_surface_t* offscreen_graphics::interop_surface() const {
  return offscreen && offscreen->get_bitmap() ? offscreen->get_bitmap()->surface() : nullptr;
}

tool::handle<graphics> make_window_surface(pal::window_handle window, bool layered, bool transparent,
                                           int32_t& code) {
  tool::handle<graphics> g;
  if (layered) g = layered_window_graphics_hdc::create(window, code);
  if (!g) g = window_graphics::create(window, transparent, code);
  if (g) {
    code = g->backend_kind();
    return g;
  }
  g = window_graphics::create(window, transparent, 2);
  code = 2;
  return g;
}

}  // namespace d2d
