// pal::gfx2d::bitmap: a device bitmap of the drawing layer, a cairo image surface of premultiplied
// B, G, R, A words (or of opaque pixels whose alpha byte is ignored). Every copy of pixels from
// memory counts as one upload, so callers can see how often their pixels travel. The process-wide
// maximum bitmap side (16384) bounds every bitmap and target; tests may lower it.
#pragma once

#include <cairo.h>

#include <cstdint>

#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gfx2d {

constexpr int default_maximum_bitmap_size = 16384;
int maximum_bitmap_size();
void set_maximum_bitmap_size(int side);

// Pixel copies from memory into device bitmaps since the process started.
uint64_t upload_count();

enum class alpha_mode : uint8_t { premultiplied, ignore };

class bitmap : public tool::resource_x<bitmap> {
 public:
  // A bitmap of that size; `pixels` (rows `pitch` bytes apart, may be null) fill it: each row
  // gives its first `width` words. Null for a negative side, a side above the maximum or no memory.
  static tool::handle<bitmap> create(int width, int height, alpha_mode mode, const void* pixels,
                                     int pitch);
  ~bitmap() override;

  int width() const { return w; }
  int height() const { return h; }
  alpha_mode mode() const { return alpha; }
  cairo_surface_t* surface() const { return surf; }

  // Replaces the pixels from memory (rows `pitch` bytes apart, the first `width` words of each).
  bool copy_from_memory(const void* pixels, int pitch);
  // Copies the part [x0, x1) × [y0, y1) of another bitmap to (x, y); parts outside either are cut.
  bool copy_from_bitmap(int x, int y, const bitmap& from, int x0, int y0, int x1, int y1);

 private:
  bitmap() = default;
  int w = 0, h = 0;
  alpha_mode alpha = alpha_mode::premultiplied;
  cairo_surface_t* surf = nullptr;
};

}  // namespace pal::gfx2d
