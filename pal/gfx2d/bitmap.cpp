// Device bitmaps over cairo image surfaces, the upload counter and the maximum bitmap size.
#include "pal/gfx2d/bitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace pal::gfx2d {

namespace {
std::atomic<int> max_side{default_maximum_bitmap_size};
std::atomic<uint64_t> uploads{0};
}  // namespace

int maximum_bitmap_size() { return max_side.load(std::memory_order_relaxed); }
void set_maximum_bitmap_size(int side) {
  max_side.store(std::clamp(side, 1, default_maximum_bitmap_size), std::memory_order_relaxed);
}
uint64_t upload_count() { return uploads.load(std::memory_order_relaxed); }

tool::handle<bitmap> bitmap::create(int width, int height, alpha_mode mode, const void* pixels,
                                    int pitch) {
  const int m = maximum_bitmap_size();
  if (width < 0 || height < 0 || width > m || height > m) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(
      mode == alpha_mode::premultiplied ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  tool::handle<bitmap> b(new bitmap());
  b->w = width;
  b->h = height;
  b->alpha = mode;
  b->surf = s;
  if (pixels && !b->copy_from_memory(pixels, pitch)) return nullptr;
  return b;
}

bitmap::~bitmap() {
  if (surf) cairo_surface_destroy(surf);
}

bool bitmap::copy_from_memory(const void* pixels, int pitch) {
  if (!pixels || pitch < w * 4) return false;
  cairo_surface_flush(surf);
  uint8_t* dst = cairo_image_surface_get_data(surf);
  const int stride = cairo_image_surface_get_stride(surf);
  const auto* src = static_cast<const uint8_t*>(pixels);
  for (int y = 0; y < h; ++y)
    std::memcpy(dst + size_t(y) * size_t(stride), src + size_t(y) * size_t(pitch), size_t(w) * 4);
  cairo_surface_mark_dirty(surf);
  uploads.fetch_add(1, std::memory_order_relaxed);
  return true;
}

bool bitmap::copy_from_bitmap(int x, int y, const bitmap& from, int x0, int y0, int x1, int y1) {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, from.w);
  y1 = std::min(y1, from.h);
  const int cw = std::min(x1 - x0, w - x), ch = std::min(y1 - y0, h - y);
  if (x < 0 || y < 0 || cw <= 0 || ch <= 0) return false;
  cairo_surface_flush(from.surf);
  cairo_surface_flush(surf);
  const uint8_t* src = cairo_image_surface_get_data(from.surf);
  uint8_t* dst = cairo_image_surface_get_data(surf);
  const int ss = cairo_image_surface_get_stride(from.surf);
  const int ds = cairo_image_surface_get_stride(surf);
  for (int r = 0; r < ch; ++r)
    std::memcpy(dst + size_t(y + r) * size_t(ds) + size_t(x) * 4,
                src + size_t(y0 + r) * size_t(ss) + size_t(x0) * 4, size_t(cw) * 4);
  cairo_surface_mark_dirty(surf);
  return true;
}

}  // namespace pal::gfx2d
