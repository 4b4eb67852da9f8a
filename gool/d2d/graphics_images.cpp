// Images on the surface: bitmaps uploaded once per surface and generation, the ring of tiling
// brushes, image drawing and tiling.
#include <algorithm>
#include <cstdint>

#include "gool/bitmap.h"
#include "gool/clip_guard.h"
#include "gool/d2d/graphics.h"
#include "gool/image.h"
#include "gool/pixel_lock.h"

namespace d2d {

namespace pg = pal::gfx2d;

namespace {

pg::alpha_mode alpha_of(const gool::bitmap& b) {
  return b.has_alpha() ? pg::alpha_mode::premultiplied : pg::alpha_mode::ignore;
}

pg::interpolation interpolation_of(int32_t mode) {
  return pg::interpolation(mode >= 0 && mode <= 5 ? mode : 1);
}

// The part of the destination that a clamped source part fills, the scale kept: a source
// running past the device bitmap shows its top-left part where it belongs.
bool fit_source(const pg::bitmap& dev, pg::rect_f& src, pg::rect_f& dst) {
  const float sx = (dst.right - dst.left) / (src.right - src.left);
  const float sy = (dst.bottom - dst.top) / (src.bottom - src.top);
  const pg::rect_f full = src;
  src.right = std::min(src.right, float(dev.width()));
  src.bottom = std::min(src.bottom, float(dev.height()));
  src.left = std::max(src.left, 0.0f);
  src.top = std::max(src.top, 0.0f);
  if (src.right <= src.left || src.bottom <= src.top) return false;
  dst = {dst.left + (src.left - full.left) * sx, dst.top + (src.top - full.top) * sy,
         dst.right - (full.right - src.right) * sx, dst.bottom - (full.bottom - src.bottom) * sy};
  return true;
}

}  // namespace

tool::handle<pg::bitmap> graphics::d2d_bitmap(gool::bitmap* b) {
  if (!b) return nullptr;
  gool::cache_record* record = b->backend_cache_for(this);
  auto* existing = static_cast<pg::bitmap*>(record->object.ptr());
  if (existing) {
    if (record->generation != b->generation()) {
      tool::critical_section::lock guard(gool::pixel_lock());
      const gool::pixel_view_t view = b->pixel_view();
      record->generation = b->generation();
      if (view.pixels && view.width == b->width && view.height == b->height)
        existing->copy_from_memory(view.pixels, view.width * 4);
    }
    return existing;
  }
  const int m = current ? current->maximum_bitmap_size() : pg::maximum_bitmap_size();
  const int w = std::min(m, std::max(b->width, 0)), h = std::min(m, std::max(b->height, 0));
  tool::critical_section::lock guard(gool::pixel_lock());
  record->object = nullptr;
  const gool::pixel_view_t view = b->pixel_view();
  // A bitmap whose pixels do not match its size shows nothing.
  if (!view.pixels || view.width != b->width || view.height != b->height) return nullptr;
  tool::handle<pg::bitmap> made = pg::bitmap::create(w, h, alpha_of(*b), view.pixels, b->width * 4);
  if (!made) return nullptr;
  record->object = made.ptr();
  record->generation = b->generation();
  return made;
}

tool::handle<pg::bitmap_brush> graphics::pattern_brush(gool::image* img, rect s) {
  if (!img || s.empty()) return nullptr;
  if (pg::bitmap_brush* found = ring.find(img, s)) return found;
  tool::handle<gool::bitmap> bmp = img->to_bitmap(this, s.size());
  if (!bmp) return nullptr;
  pattern_ring::entry e{img, int32_t(bmp->generation()), s, nullptr};
  tool::handle<pg::bitmap> full = d2d_bitmap(bmp);
  if (!full) return nullptr;
  tool::handle<pg::bitmap> part = full;
  if (bmp->size() != s.size()) {
    part = pg::bitmap::create(s.width(), s.height(), alpha_of(*bmp), nullptr, 0);
    if (!part || !part->copy_from_bitmap(0, 0, *full, s.left, s.top, s.right + 1, s.bottom + 1))
      return nullptr;
  }
  pg::bitmap_brush_properties props;
  props.extend_x = props.extend_y = pg::extend_mode::wrap;
  props.mode = pg::interpolation::nearest;
  e.brush = pg::bitmap_brush::create(part, props);
  if (!e.brush) return nullptr;
  tool::handle<pg::bitmap_brush> answer = e.brush;
  ring.store(std::move(e));
  return answer;
}

void graphics::render_image(gool::image* img, rectf dst, rect src, uint8_t opacity) {
  if (!img || !current || dst.right < dst.left || dst.bottom < dst.top || src.empty()) return;
  const point size(int(dst.right - dst.left + 1), int(dst.bottom - dst.top + 1));
  tool::handle<gool::bitmap> bmp = img->to_bitmap(this, size);
  if (!bmp) return;
  tool::handle<pg::bitmap> dev = d2d_bitmap(bmp);
  if (!dev) return;
  pg::rect_f s = device_rect(src), d = device_rect(dst);
  if (!fit_source(*dev, s, d)) return;
  current->draw_bitmap(dev, d, float(opacity) / 255.0f, interpolation_of(interpolation), &s);
}

gool::graphics::drawer graphics::image_drawer(gool::image* img) {
  if (!img) return [](rect, rect) {};
  tool::handle<gool::bitmap> bmp = img->to_bitmap(this, img->size());
  if (!bmp) return gool::graphics::image_drawer(img);
  tool::handle<pg::bitmap> dev = d2d_bitmap(bmp);
  if (!dev || !current) return [](rect, rect) {};
  tool::handle<pg::render_target> target = current;
  const pg::interpolation mode = interpolation_of(interpolation);
  return [target, dev, mode](rect dst, rect src) {
    if (dst.empty() || src.empty()) return;
    pg::rect_f s = device_rect(src), d = device_rect(dst);
    if (fit_source(*dev, s, d)) target->draw_bitmap(dev, d, 1.0f, mode, &s);
  };
}

void graphics::set_fill_image(gool::image* img) {
  st.fill_brush = nullptr;
  if (!img) return;
  const point s = img->size();
  tool::handle<pg::bitmap_brush> b = pattern_brush(img, rect(0, 0, s.x - 1, s.y - 1));
  if (!b) return;
  st.fill_brush = b->copy();  // identity: no earlier tiling transform carries over
}

void graphics::draw_image_repeated(gool::image* img, rect r, point origin) {
  gool::graphics::draw_image_repeated(img, r, origin);
}

void graphics::draw_image_tiled(gool::image* img, rect dst, rect src, point& offset,
                                point tile) {
  if (!img || !current) return;
  if (tool::handle<pg::bitmap_brush> b = pattern_brush(img, src)) {
    const point origin(dst.left + offset.x, dst.top + offset.y);
    offset = origin;
    pg::matrix_3x2f m = pg::matrix_3x2f::translation(float(origin.x), float(origin.y));
    if (tile.x > 0 && tile.y > 0 && tile != src.size()) {
      const pg::matrix_3x2f scaling{float(tile.x) / float(src.width()), 0, 0,
                                    float(tile.y) / float(src.height()), 0, 0};
      m = scaling.then(m);
    }
    tool::handle<pg::brush> handed = b->copy();
    handed->set_transform(m);
    current->fill_rectangle(device_rect(dst), handed);
    return;
  }
  if (src.empty()) return;
  if (tile.x < 1 || tile.y < 1) tile = src.size();
  gool::argb colour = 0xFF000000u;
  if ((src.width() <= 8 || src.height() <= 8) && img->solid_color(src, colour)) {
    fill_rect(gool::unpremultiply(colour), dst);
    return;
  }
  // The offset's non-negative remainder: the loop starts one tile early, so every offset covers.
  const int64_t ox = ((int64_t(offset.x) % tile.x) + tile.x) % tile.x;
  const int64_t oy = ((int64_t(offset.y) % tile.y) + tile.y) % tile.y;
  gool::clip_guard guard(*this, dst, true, 1);
  // Only tiles that reach the visible part are drawn, so a huge area costs what it shows; under
  // a transform the clip box and the drawing coordinates differ and the area bounds it.
  const rect area = is_transformed() ? dst : (dst & clip);
  if (area.empty()) return;
  auto first = [](int64_t start, int64_t edge, int64_t step) {
    return edge - step > start ? start + (edge - step - start) / step * step : start;
  };
  const int64_t y0 = first(int64_t(dst.top) - tile.y + oy, area.top, tile.y) - oy;
  const int64_t x0 = first(int64_t(dst.left) - tile.x + ox, area.left, tile.x) - ox;
  for (int64_t y = y0; y <= area.bottom; y += tile.y)
    for (int64_t x = x0; x <= area.right; x += tile.x)
      render_image(img,
                   rectf(float(x + ox), float(y + oy), float(x + ox + tile.x - 1),
                         float(y + oy + tile.y - 1)),
                   src, 255);
}

}  // namespace d2d
