// The contact sheet picture scenes put their panels on: a grey checkerboard (so transparent pixels
// show), panels blended onto it, and the sheet as a picture.
#pragma once

#include <vector>

#include "gool/bitmap.h"
#include "tools/png_io.h"

namespace scenes {

inline tool::handle<gool::bitmap> checkerboard(int w, int h) {
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b->row(y)[x] = ((x / 4 + y / 4) % 2) ? 0xFFC8C8C8u : 0xFFF4F4F4u;
  return b;
}

inline void put(gool::bitmap& sheet, gool::bitmap& panel, int x, int y) {
  sheet.blend_rect(panel, {x, y}, {0, 0, panel.width - 1, panel.height - 1});
}

inline png_io::picture picture_of(gool::bitmap& b) {
  return {b.width, b.height, std::vector<uint32_t>(b.pixels(), b.pixels() + b.pixel_count())};
}

}  // namespace scenes
