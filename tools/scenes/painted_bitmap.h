// A bitmap painted pixel by pixel, for scenes and picture tests.
#pragma once

#include "gool/bitmap.h"
#include "tool/handle.h"

namespace scenes {

// A w × h bitmap whose pixel (x, y) is colour(x, y) (premultiplied words).
template <typename F>
tool::handle<gool::bitmap> painted(int w, int h, F colour) {
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  gool::argb* p = b->pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[y * w + x] = colour(x, y);
  return b;
}

}  // namespace scenes
