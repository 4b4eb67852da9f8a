// A bitmap and a GDI+ surface drawing into it, for the surface and layer tests.
#pragma once

#include <gtest/gtest.h>

#include "gool/bitmap.h"
#include "gool/gdi/application.h"
#include "gool/gdi/graphics.h"

namespace gdi_test {

// Draws with `draw` into a w × h bitmap cleared to `clear` through a bits surface with the
// quality flag (1: the quality settings; 0 or 255: the fast ones) and answers the bitmap.
template <typename F>
tool::handle<gool::bitmap> drawn(int w, int h, F draw, gool::argb clear = 0xFFFFFFFF,
                                 uint8_t quality = 1) {
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  {
    tool::handle<gdi::bitmap_bits_graphics> g = gdi::bitmap_bits_graphics::create(b, clear, quality);
    if (!g) return nullptr;
    draw(static_cast<gdi::graphics&>(*g.ptr()));
  }
  return b;
}

inline gool::argb pixel(gool::bitmap* b, int x, int y) { return b->pixels()[y * b->width + x]; }

// The bounding box of the pixels that differ from `background`; empty when none do.
inline gool::rect ink_box(gool::bitmap* b, gool::argb background = 0xFFFFFFFF) {
  gool::rect r;
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x)
      if (pixel(b, x, y) != background) {
        if (r.empty()) {
          r = gool::rect(x, y, x, y);
        } else {
          r.left = std::min(r.left, x), r.top = std::min(r.top, y);
          r.right = std::max(r.right, x), r.bottom = std::max(r.bottom, y);
        }
      }
  return r;
}

}  // namespace gdi_test
