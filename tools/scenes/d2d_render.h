// Drawing a scene through the default backend: a bitmap-bits surface over a bitmap cleared to
// opaque white, whose pixels become the picture.
#pragma once

#include <vector>

#include "gool/bitmap.h"
#include "gool/d2d/application.h"
#include "gool/d2d/graphics.h"
#include "tools/png_io.h"

namespace scenes {

template <typename F>
png_io::picture render_d2d(int w, int h, F draw) {
  static tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  {
    tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(b, 0xFFFFFFFF, true);
    if (g) draw(static_cast<d2d::graphics&>(*g.ptr()));
  }
  return {w, h, std::vector<uint32_t>(b->pixels(), b->pixels() + size_t(w) * size_t(h))};
}

}  // namespace scenes
