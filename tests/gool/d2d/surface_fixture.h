// A bitmap and a surface drawing into it through the application, for the surface tests.
#pragma once

#include <gtest/gtest.h>

#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "gool/d2d/graphics.h"

namespace d2d_test {

// Draws with `draw` into a w × h bitmap cleared to `clear` and answers the bitmap.
template <typename F>
tool::handle<gool::bitmap> drawn(int w, int h, F draw, gool::argb clear = 0xFFFFFFFF) {
  static tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  {
    tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(b, clear, true);
    if (!g) return nullptr;
    draw(static_cast<d2d::graphics&>(*g.ptr()));
  }
  return b;
}

inline gool::argb pixel(gool::bitmap* b, int x, int y) { return b->pixels()[y * b->width + x]; }

}  // namespace d2d_test
