// Layers on the GDI+ surface: a full-opacity rectangle layer is a container only; the others
// draw into an off-screen PARGB bitmap that is masked or clipped pixel by pixel at the pop and
// composed onto the previous target at the layer's opacity. Also the bits surface's copy-back.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "gool/bitmap.h"
#include "gool/gdi/graphics.h"
#include "gool/gdi/path.h"
#include "gool/pixel_lock.h"

namespace gdi {

namespace {

// Un-premultiplies a pixel, scales its alpha to `alpha_of(alpha)` and premultiplies again. A pixel
// without alpha has no colour to keep.
template <typename F>
uint32_t rescale(uint32_t px, F alpha_of) {
  const uint32_t a = px >> 24;
  if (a == 0) return 0;
  const uint32_t na = alpha_of(a);
  uint32_t out = na << 24;
  for (int shift = 0; shift <= 16; shift += 8) {
    const uint32_t c = std::min<uint32_t>(255, ((px >> shift) & 0xFF) * 256 / a);
    out |= (c * na / 255) << shift;
  }
  return out;
}

}  // namespace

void graphics::push_record(layer_record&& record) {
  layers.push_back(std::move(record));
  saved_states.push_back(st);
  apply_default_settings();
}

void graphics::open_bitmap_layer(layer_record& record, point size) {
  record.previous = gpg;
  record.origin = {record.origin.x, record.origin.y};
  // A layer whose bitmap cannot be made draws nowhere.
  record.bitmap = gp::bitmap::create(size.x, size.y, gp::pixel_format::pargb32);
  gpg = record.bitmap ? gp::graphics::from_image(record.bitmap) : nullptr;
  if (!gpg) return;
  gpg->clear(0x00FFFFFF);
  record.container = gpg->begin_container();
  gpg->translate_world_transform(-float(record.origin.x), -float(record.origin.y),
                                 gp::matrix_order::prepend);
}

void graphics::push_layer(rect r, uint8_t opacity, filter_builder filters) {
  // Filters are not drawn on this backend: the builder is released uncalled.
  filters = nullptr;
  layer_record record;
  record.opacity = opacity;
  if (opacity == 255) {
    if (gpg) record.container = gpg->begin_container();
    record.previous = gpg;
    push_record(std::move(record));
    return;
  }
  const int64_t w = int64_t(r.right) - r.left + 1, h = int64_t(r.bottom) - r.top + 1;
  record.origin = r.origin();
  open_bitmap_layer(record, point(int(std::clamp<int64_t>(w, 0, INT32_MAX)),
                                  int(std::clamp<int64_t>(h, 0, INT32_MAX))));
  if (gpg)
    gpg->set_clip_rect_i({r.left, r.top, int32_t(w), int32_t(h)}, gp::combine_mode::replace);
  push_record(std::move(record));
}

void graphics::push_path_layer(gool::path* p, uint8_t opacity) {
  auto* gpath = static_cast<gdi::path*>(p);
  layer_record record;
  record.opacity = opacity;
  gp::rect_f b{};
  const bool bounded = gpath && (gpath->end(), gpath->gp_path()->world_bounds(b));
  // The path's columns and rows: from the floor of its left and top to the ceiling of its right
  // and bottom edges, so a fractional edge keeps its last column.
  const double x = bounded ? std::floor(double(b.x)) : 0, y = bounded ? std::floor(double(b.y)) : 0;
  const double right = bounded ? std::ceil(double(b.x) + b.width) - 1 : -1;
  const double bottom = bounded ? std::ceil(double(b.y) + b.height) - 1 : -1;
  const double w = right - x + 1, h = bottom - y + 1;
  const bool sized = bounded && std::fabs(x) < 1e8 && std::fabs(y) < 1e8 && w >= 1 && h >= 1 &&
                     w <= gp::bitmap::max_side && h <= gp::bitmap::max_side;
  record.origin = point(sized ? int(x) : 0, sized ? int(y) : 0);
  open_bitmap_layer(record, sized ? point(int(w), int(h)) : point(0, 0));
  if (gpg && sized) {
    record.clip_path = gpath->gp_path()->clone();
    gp::rect_f cb;
    record.clip_path->world_bounds(cb);
    gpg->set_clip_rect(cb, gp::combine_mode::replace);
    // The clone with a surrounding rectangle, filled by the alternate rule, is the outside.
    record.clip_path->start_figure();
    record.clip_path->add_rectangle({float(x - 1), float(y - 1), float(w + 2), float(h + 2)});
    record.clip_path->set_fill_mode(gp::fill_mode::alternate);
  }
  push_record(std::move(record));
}

void graphics::push_mask_layer(gool::bitmap* mask, bool positive, uint8_t opacity) {
  layer_record record;
  record.opacity = opacity;
  record.mask_mode = positive ? 1 : 0;
  record.mask = mask;
  const point size = mask ? point(mask->width, mask->height) : point(0, 0);
  record.origin = point(0, 0);
  open_bitmap_layer(record, size);
  if (gpg) gpg->set_clip_rect_i({0, 0, size.x, size.y}, gp::combine_mode::replace);
  push_record(std::move(record));
}

void graphics::pop_layer() {
  if (layers.empty()) return;
  if (!saved_states.empty()) {
    st = saved_states.back();
    saved_states.pop_back();
  }
  layer_record record = std::move(layers.back());
  layers.pop_back();
  if (!record.bitmap) {
    // A container layer, or one whose bitmap could not be made.
    if (record.opacity == 255 && !record.bitmap && gpg && gpg == record.previous)
      gpg->end_container(record.container);
    gpg = record.previous;
    apply_default_settings();
    return;
  }
  gp::bitmap& layer = *record.bitmap;
  const int w = layer.width(), h = layer.height();
  if (record.mask && gpg) {
    gp::bitmap_data d;
    tool::critical_section::lock guard(gool::pixel_lock());
    const gool::pixel_view_t view = record.mask->pixel_view();
    if (view.pixels && view.width == w && view.height == h &&
        layer.lock_bits(nullptr, gp::lock_read | gp::lock_write, gp::pixel_format::pargb32, d) ==
            gp::status::ok) {
      const bool positive = record.mask_mode != 0 && record.mask_mode != 255;
      for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
        uint32_t m = view.pixels[i] >> 24;
        if (!positive) m = 255 - m;
        if (m == 0)
          d.scan0[i] = 0;
        else if (m != 255)
          d.scan0[i] = rescale(d.scan0[i], [m](uint32_t a) { return a * m / 256; });
      }
      layer.unlock_bits(d);
    }
  }
  if (record.clip_path && gpg) {
    tool::handle<gp::bitmap> outside = gp::bitmap::create(w, h, gp::pixel_format::rgb32);
    tool::handle<gp::graphics> mg = outside ? gp::graphics::from_image(outside) : nullptr;
    if (mg) {
      mg->set_smoothing_mode(gp::smoothing_mode::antialias);
      mg->translate_world_transform(-float(record.origin.x) - 0.5f, -float(record.origin.y) - 0.5f,
                                    gp::matrix_order::prepend);
      tool::handle<gp::brush> white(new gp::solid_brush(0xFFFFFFFF));
      mg->fill_path(white, record.clip_path);
      mg->flush();
      gp::bitmap_data od, ld;
      if (outside->lock_bits(nullptr, gp::lock_read, gp::pixel_format::rgb32, od) == gp::status::ok) {
        if (layer.lock_bits(nullptr, gp::lock_read | gp::lock_write, gp::pixel_format::pargb32, ld) ==
            gp::status::ok) {
          for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
            const uint32_t o = (od.scan0[i] >> 16) & 0xFF;
            if (o == 255)
              ld.scan0[i] = 0;
            else if (o != 0)
              ld.scan0[i] = rescale(ld.scan0[i], [o](uint32_t a) { return (255 - o) * a / 256; });
          }
          layer.unlock_bits(ld);
        }
        outside->unlock_bits(od);
      }
    }
  }
  if (gpg) {
    gpg->end_container(record.container);
    gpg->flush();
  }
  gpg = record.previous;
  if (gpg) {
    gp::image_attributes attributes;
    attributes.matrix[3][3] = float(record.opacity) / 255.0f;
    attributes.enabled = true;
    gpg->draw_image_rect_rect(record.bitmap,
                              {float(record.origin.x), float(record.origin.y), float(w), float(h)},
                              {0, 0, float(w), float(h)}, &attributes);
  }
  apply_default_settings();
}

// ---- The bits surface ----

tool::handle<bitmap_bits_graphics> bitmap_bits_graphics::create(gool::bitmap* b, argb clear,
                                                                uint8_t flag) {
  tool::handle<bitmap_bits_graphics> g(new bitmap_bits_graphics((clear >> 24) != 255));
  g->quality = flag;
  g->bmp = b;
  if (b) b->keep_pixels();  // drawn on: the pixels stop being the decoding of its bytes
  if (gp::bitmap* gb = gdiplus_bitmap(b)) {
    g->gpg = gp::graphics::from_image(gb);
    if (g->gpg && clear != keep_pixels_color) g->gpg->clear(clear);
  }
  if (b) g->clip = rect(0, 0, b->width - 1, b->height - 1);
  g->apply_default_settings();
  return g;
}

void bitmap_bits_graphics::before_delete() {
  if (bmp) {
    while (layer_depth() != 0) pop_layer();
    if (gpg) gpg->flush();
    if (gp::bitmap* gb = static_cast<gp::bitmap*>(bmp->platform_bitmap.ptr())) {
      gp::bitmap_data d;
      if (gb->lock_bits(nullptr, gp::lock_read,
                        bmp->has_alpha() ? gp::pixel_format::pargb32 : gp::pixel_format::rgb32,
                        d) == gp::status::ok) {
        tool::critical_section::lock guard(gool::pixel_lock());
        if (size_t(d.width) * size_t(d.height) == size_t(bmp->width) * size_t(bmp->height) &&
            bmp->pixel_count() == size_t(bmp->width) * size_t(bmp->height)) {
          if (static_cast<const void*>(bmp->pixels()) != gb->memory() || !bmp->has_alpha())
            std::memcpy(bmp->pixels(), d.scan0, size_t(d.width) * size_t(d.height) * 4);
          bmp->bump_generation();
          bmp->platform_generation = int32_t(bmp->generation());
        }
        gb->unlock_bits(d);
      }
    }
    bmp = nullptr;
  }
  graphics::before_delete();
}

}  // namespace gdi
