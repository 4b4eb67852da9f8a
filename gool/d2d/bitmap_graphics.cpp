// Drawing into bitmaps: the off-screen surface kept on the device side and the DIB-section
// surface whose result is written back into the pixels.
#include "gool/d2d/bitmap_graphics.h"

#include <cstring>

#include "gool/pixel_lock.h"

namespace d2d {

namespace pg = pal::gfx2d;

tool::handle<bitmap_graphics> bitmap_graphics::create(graphics& parent, gool::bitmap* b,
                                                      argb clear) {
  pg::render_target* outer = parent.target();
  if (!b || !outer) return nullptr;
  const int m = outer->maximum_bitmap_size();
  if (b->width > m || b->height > m) return nullptr;
  tool::handle<bitmap_graphics> g(new bitmap_graphics((clear >> 24) < 255));
  g->parent = &parent;
  g->bmp = b;
  b->keep_pixels();  // drawn on: the pixels stop being the decoding of its bytes
  g->offscreen = outer->create_compatible_render_target(b->width, b->height);
  if (!g->offscreen) return nullptr;
  g->set_target(g->offscreen);
  g->offscreen->begin_draw();
  if (clear == keep_pixels_color) {
    tool::critical_section::lock guard(gool::pixel_lock());
    const gool::pixel_view_t v = b->pixel_view();
    if (v.pixels && v.width == b->width && v.height == b->height)
      g->offscreen->get_bitmap()->copy_from_memory(v.pixels, v.width * 4);
  } else {
    g->offscreen->clear(color_of(clear));
  }
  g->clip = rect(0, 0, b->width - 1, b->height - 1);
  g->paint_counter = 0;
  return g;
}

void bitmap_graphics::before_delete() {
  // Layers still open go first: a filter layer draws its result into the target at its pop.
  while (layer_depth() > 0) pop_layer();
  if (offscreen) {
    offscreen->end_draw();
    if (parent && bmp) {
      gool::cache_record* record = bmp->backend_cache_for(parent);
      // A record made here takes the bitmap's generation, so the parent keeps the drawing
      // instead of copying the unchanged pixels over it at once.
      if (!record->object) record->generation = bmp->generation();
      record->object = offscreen->get_bitmap();
    }
  }
  graphics::before_delete();
  set_target(nullptr);
  offscreen = nullptr;
  bmp = nullptr;
}

tool::handle<bitmap_bits_graphics> bitmap_bits_graphics::create(gool::bitmap* b, argb clear) {
  if (!b) return nullptr;
  tool::handle<bitmap_bits_graphics> g(new bitmap_bits_graphics());
  g->bmp = b;
  b->keep_pixels();
  g->dib = new gool::dib32(b->size());
  if (!g->dib->bits()) return nullptr;
  tool::handle<pg::dc_render_target> t = new pg::dc_render_target();
  g->set_target(t);
  if (clear == keep_pixels_color) {
    tool::critical_section::lock guard(gool::pixel_lock());
    const gool::pixel_view_t v = b->pixel_view();
    if (v.pixels && v.width == g->dib->width() && v.height == g->dib->height())
      std::memcpy(g->dib->bits(), v.pixels, size_t(v.width) * size_t(v.height) * 4);
  }
  if (!t->bind_dc(g->dib->dc(), 0, 0, b->width, b->height)) return nullptr;
  t->begin_draw();
  if (clear != keep_pixels_color) t->clear(color_of(clear));
  g->clip = rect(0, 0, b->width - 1, b->height - 1);
  g->paint_counter = 0;
  return g;
}

void bitmap_bits_graphics::before_delete() {
  // Layers still open go first: a filter layer draws its result into the target at its pop.
  while (layer_depth() > 0) pop_layer();
  if (own) own->end_draw();
  graphics::before_delete();
  // The target lets go of the DIB's surface before its pixels are read.
  set_target(nullptr);
  if (dib && dib->bits() && bmp) {
    cairo_surface_flush(cairo_get_target(dib->dc()));
    tool::critical_section::lock guard(gool::pixel_lock());
    const gool::pixel_view_t v = bmp->pixel_view();
    if (v.pixels && v.width == dib->width() && v.height == dib->height()) {
      std::memcpy(v.pixels, dib->bits(), size_t(v.width) * size_t(v.height) * 4);
      bmp->bump_generation();
    }
  }
  bmp = nullptr;
}

}  // namespace d2d
