// gool::shadow_bitmap: the alpha mask of a box shadow, blurred once in place and cached by the
// painter under its shadow parameters.
#pragma once

#include "gool/expandable_bitmap.h"

namespace gool {

// Blurs one line of n pixels in place with a triangular kernel of radius r (weights r + 1 - |i|,
// summing to (r + 1)^2), the end pixels repeated beyond the ends, each of the four channels on
// its own, quotients truncated. `scratch` holds n pixels. Radius 0 (or less) changes nothing.
void stack_blur_line(argb* line, int n, int r, argb* scratch);

class shadow_bitmap : public expandable_bitmap {
 public:
  using expandable_bitmap::expandable_bitmap;

  // Blurs the rows with the horizontal radius, then the columns with the vertical one; negative
  // radii count as 0.
  void blur(geom::point_t<int> radii);

  // Where the bitmap goes relative to the box it shadows: left and top are added to the box's
  // left and top, right and bottom subtracted from its right and bottom.
  int32_t offset_left = 0, offset_top = 0, offset_right = 0, offset_bottom = 0;
  // Made at a fraction of its size (a wide blur hides it) and drawn stretched over its place.
  bool stretched = false;
};

}  // namespace gool
