// pal::gdiplus::bitmap: stands in for a GDI+ bitmap. 32-bit PARGB and RGB bitmaps are cairo
// ARGB32 and RGB24 image surfaces, either over memory of their own or over the caller's pixels;
// locking hands out a copy in the asked format and writes it back on unlock when asked to.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "pal/gdiplus/types.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gdiplus {

enum lock_mode : uint32_t { lock_read = 1, lock_write = 2 };

struct bitmap_data {
  int32_t width = 0, height = 0, stride = 0;
  pixel_format format = pixel_format::pargb32;
  uint32_t* scan0 = nullptr;
  // What unlock needs: the locked rectangle, the mode and the copy.
  rect_i area;
  uint32_t mode = 0;
  std::vector<uint32_t> buffer;
};

class bitmap : public tool::resource_x<bitmap> {
 public:
  static constexpr int max_side = 1 << 15;
  // At most 64 million pixels (256 MiB), whatever the sides.
  static constexpr int64_t max_pixels = int64_t(1) << 26;

  ~bitmap() override;
  // A zeroed bitmap; null for a side below 1 or above max_side, more than max_pixels, or without
  // memory.
  static tool::handle<bitmap> create(int w, int h, pixel_format f);
  // A bitmap over the caller's pixels (stride in bytes, a multiple of 4), which must outlive it.
  static tool::handle<bitmap> from_scan0(int w, int h, int stride, pixel_format f, void* scan0);

  int width() const { return w; }
  int height() const { return h; }
  pixel_format format() const { return fmt; }
  cairo_surface_t* surface() const { return surf; }
  // The memory the bitmap draws into (its own, or the caller's).
  const void* memory() const { return cairo_image_surface_get_data(surf); }

  // The rectangle's pixels in the format (PARGB, or RGB with alpha 255); false for a rectangle
  // outside the bitmap or a bitmap already locked.
  status lock_bits(const rect_i* area, uint32_t mode, pixel_format f, bitmap_data& out);
  status unlock_bits(bitmap_data& data);

  status last = status::ok;

 private:
  bitmap() = default;
  cairo_surface_t* surf = nullptr;
  int w = 0, h = 0;
  pixel_format fmt = pixel_format::pargb32;
  bool locked = false;
};

}  // namespace pal::gdiplus
