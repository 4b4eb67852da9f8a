// Drawing a scene through the GDI+ backend: a bits surface with the quality flag over a bitmap
// cleared to opaque white, whose pixels become the picture.
#pragma once

#include <vector>

#include "gool/bitmap.h"
#include "gool/gdi/application.h"
#include "gool/gdi/graphics.h"
#include "tools/png_io.h"

namespace scenes {

template <typename F>
png_io::picture render_gdi(int w, int h, F draw) {
  static tool::handle<gdi::application> app = gdi::create_application();
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  {
    tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(b, 0xFFFFFFFF, true);
    if (g) draw(static_cast<gdi::graphics&>(*g.ptr()));
  }
  return {w, h, std::vector<uint32_t>(b->pixels(), b->pixels() + size_t(w) * size_t(h))};
}

}  // namespace scenes
