// gool::expansion_params: how an expandable image is drawn into a larger area in nine parts — the
// border widths cut from the source and the modes of the edges and the centre.
#pragma once

#include <cstdint>

namespace gool {

struct expansion_params {
  enum mode : int32_t { tile = 0, stretch = 2 };  // any mode other than 2 tiles

  int32_t left = 0, top = 0, right = -1, bottom = -1;  // border widths in source pixels
  int32_t top_bottom_mode = 0;                          // of the top and bottom edges
  int32_t left_right_mode = 0;                          // of the left and right edges
  int32_t reserved1 = 0, reserved2 = 0;
  int32_t center_mode = 0;
};

}  // namespace gool
