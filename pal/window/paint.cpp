// Back buffers, presented frames and the composition of frames into window and screen pictures.
#include "pal/window/paint.h"

#include <algorithm>
#include <utility>
#include <cstring>

#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"
#include "pal/window/window_state.h"

namespace pal {

using window_detail::driver;
using window_detail::find_locked;
using window_detail::layer_state;
using window_detail::shown_state;
using window_detail::state;

namespace {

// Keeps `surface` an ARGB image of w x h, carrying over what fits of the old content.
void fit_surface(cairo_surface_t*& surface, int w, int h) {
  if (surface && cairo_image_surface_get_width(surface) == w && cairo_image_surface_get_height(surface) == h)
    return;
  cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (surface) {
    cairo_t* cr = cairo_create(fresh);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  surface = fresh;
}

// Makes the back buffer w x h and, when it holds an older frame, brings the area (client
// coordinates) up to what is presented; a paint of the whole buffer needs nothing brought.
void prepare_back_buffer_locked(window_detail::window_record& w, const window_rect& area) {
  const int bw = w.client_width(), bh = w.client_height();
  fit_surface(w.back_buffer, bw, bh);
  if (!w.back_buffer_stale || area.empty()) return;
  if (area.left <= 0 && area.top <= 0 && area.right >= bw && area.bottom >= bh) return;
  cairo_t* cr = cairo_create(w.back_buffer);
  cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (w.frame) {
    cairo_surface_flush(w.frame);
    cairo_set_source_surface(cr, w.frame, 0, 0);
  } else {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
  }
  cairo_paint(cr);
  cairo_destroy(cr);
}

void read_surface(cairo_surface_t* surface, pixel_image& out) {
  cairo_surface_flush(surface);
  out.width = cairo_image_surface_get_width(surface);
  out.height = cairo_image_surface_get_height(surface);
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(&out.pixels[size_t(y) * size_t(out.width)], data + size_t(y) * size_t(stride),
                size_t(out.width) * 4);
}

// A cairo surface over an image's words (the image must outlive it).
cairo_surface_t* wrap(pixel_image& image) {
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()),
                                             CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
}

// Draws the window's frame and its visible children's at (x, y) of the context (the lock is held).
void compose_locked(layer_state& s, window_handle window, cairo_t* cr, int x, int y, bool source) {
  auto* w = find_locked(s, window);
  if (!w) return;
  if (w->frame) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w->bounds.width(), w->bounds.height());
    cairo_clip(cr);
    cairo_set_operator(cr, source ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, w->frame, x, y);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // A child shows over its parent, clipped to the parent's client area.
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w->bounds.width(), w->bounds.height());
  cairo_clip(cr);
  for (window_handle child : w->children) {
    auto* c = find_locked(s, child);
    if (c && c->shown != shown_state::hidden)
      compose_locked(s, child, cr, x + c->bounds.left, y + c->bounds.top, false);
  }
  cairo_restore(cr);
}

}  // namespace

bool begin_paint(window_handle window, paint_info& out) {
  if (!on_main_thread()) return false;
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w || w->painting) return false;
  prepare_back_buffer_locked(*w, w->update);
  out.rect = w->update;
  w->update = {};
  s.needs_paint.erase(window);
  w->painting = true;
  w->presented_while_painting = false;
  out.context = cairo_create(w->back_buffer);
  cairo_rectangle(out.context, out.rect.left, out.rect.top, out.rect.width(), out.rect.height());
  cairo_clip(out.context);
  out.target = new gfx2d::dc_render_target();
  out.target->bind_dc(out.context, 0, 0, w->client_width(), w->client_height());
  out.target->push_axis_aligned_clip(
      gfx2d::rect_f{float(out.rect.left), float(out.rect.top), float(out.rect.right), float(out.rect.bottom)},
      gfx2d::antialias_mode::aliased);
  return true;
}

bool end_paint(window_handle window, paint_info& paint) {
  auto& s = state();
  window_rect area = paint.rect;
  paint.target = nullptr;  // its drawing reaches the back buffer before the copy below
  if (paint.context) cairo_destroy(paint.context);
  paint.context = nullptr;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w || !w->painting) return false;
    w->painting = false;
    // What a window target drew during the paint is presented already (perhaps swapped in).
    if (area.empty() || !w->back_buffer || w->presented_while_painting) return true;
  }
  present_back_buffer(window, area);
  return true;
}

cairo_surface_t* back_buffer(window_handle window, const window_rect& area) {
  if (!on_main_thread()) return nullptr;
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w || w->bounds.empty()) return nullptr;
  prepare_back_buffer_locked(*w, area);
  return cairo_surface_reference(w->back_buffer);
}

bool present_back_buffer(window_handle window, const window_rect& area) {
  auto& s = state();
  window_rect cut;
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w || !w->back_buffer) return false;
    int fw = cairo_image_surface_get_width(w->back_buffer), fh = cairo_image_surface_get_height(w->back_buffer);
    cut = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, fw), std::min(area.bottom, fh)};
    if (cut.empty()) return true;
    if (w->painting) w->presented_while_painting = true;
    cairo_surface_flush(w->back_buffer);
    const bool whole = cut.left == 0 && cut.top == 0 && cut.right == fw && cut.bottom == fh;
    if (whole && (!w->frame || (cairo_image_surface_get_width(w->frame) == fw &&
                                cairo_image_surface_get_height(w->frame) == fh))) {
      // The whole buffer is the new frame; the old frame becomes the buffer to paint next.
      std::swap(w->frame, w->back_buffer);
      w->back_buffer_stale = true;
    } else {
      fit_surface(w->frame, fw, fh);
      cairo_t* cr = cairo_create(w->frame);
      cairo_rectangle(cr, cut.left, cut.top, cut.width(), cut.height());
      cairo_clip(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(cr, w->back_buffer, 0, 0);
      cairo_paint(cr);
      cairo_destroy(cr);
    }
    cairo_surface_flush(w->frame);
  }
  driver().presented(window, cut);
  return true;
}

bool update_window(window_handle window) {
  window_rect r;
  if (!is_window(window)) return false;
  if (get_update_rect(window, r)) send_message(window, WM_PAINT, 0, 0);
  return true;
}

void flush_display() {
  if (on_main_thread()) driver().flush();
}

bool update_layered_window(window_handle window, const pixel_image& picture, int screen_x, int screen_y) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != size_t(picture.width) * size_t(picture.height) || picture.width > 32767 ||
      picture.height > 32767)
    return false;
  if (!set_window_pos(window, 0, screen_x, screen_y, picture.width, picture.height,
                      SWP_NOZORDER | SWP_NOACTIVATE))
    return false;
  auto& s = state();
  {
    std::lock_guard guard(s.lock);
    auto* w = find_locked(s, window);
    if (!w) return false;
    fit_surface(w->frame, picture.width, picture.height);
    cairo_surface_flush(w->frame);
    unsigned char* data = cairo_image_surface_get_data(w->frame);
    int stride = cairo_image_surface_get_stride(w->frame);
    for (int y = 0; y < picture.height; ++y)
      std::memcpy(data + size_t(y) * size_t(stride), &picture.pixels[size_t(y) * size_t(picture.width)],
                  size_t(picture.width) * 4);
    cairo_surface_mark_dirty(w->frame);
    // Inside a paint the layered picture is what the window shows: the end of the paint must not
    // present the unused back buffer over it.
    if (w->painting) w->presented_while_painting = true;
  }
  driver().presented(window, {0, 0, picture.width, picture.height});
  return true;
}

bool window_frame(window_handle window, pixel_image& out) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  fit_surface(w->frame, w->client_width(), w->client_height());
  read_surface(w->frame, out);
  return true;
}

bool compose_window(window_handle window, pixel_image& out) {
  auto& s = state();
  std::lock_guard guard(s.lock);
  auto* w = find_locked(s, window);
  if (!w) return false;
  out.width = w->bounds.width(), out.height = w->bounds.height();
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  cairo_surface_t* surface = wrap(out);
  cairo_t* cr = cairo_create(surface);
  compose_locked(s, window, cr, 0, 0, true);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return true;
}

bool capture_screen_area(const window_rect& area, pixel_image& out) {
  if (area.empty() || area.width() > 32767 || area.height() > 32767) return false;
  if (driver().screen_pixels(area, out)) return true;
  auto& s = state();
  std::lock_guard guard(s.lock);
  out.width = area.width(), out.height = area.height();
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0xFF000000u);
  cairo_surface_t* surface = wrap(out);
  cairo_t* cr = cairo_create(surface);
  for (window_handle top : s.top_levels) {
    auto* w = find_locked(s, top);
    if (!w || w->shown == shown_state::hidden || w->minimized) continue;
    compose_locked(s, top, cr, w->bounds.left - area.left, w->bounds.top - area.top, false);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return true;
}

}  // namespace pal
