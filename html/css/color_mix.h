// Mixing two pixels and the 256-stop two-colour ramp of script gradients.
#pragma once

#include <cmath>

#include "gool/argb.h"
#include "tool/array.h"

namespace gool {

// A gradient stop: a pixel (alpha in the top byte, not inverted) at a position 0-1; a new stop is
// opaque black without a position.
struct color_stop {
  argb pixel = 0xFF000000;
  float position = INFINITY;
};
using color_stops = tool::array<color_stop>;

// a + (b - a) × x per byte, truncated toward zero. Equal alphas mix the colour channels only;
// different alphas over equal colours mix the alpha only; otherwise both are premultiplied, mixed
// and un-premultiplied.
argb color_mix(argb a, argb b, double x);

// Appends 256 stops at i / 255: a up to the band around the middle, b after it, the band (wider
// with the softness x, clamped to 0-1) interpolated.
void gradient_sample_128(color_stops& stops, argb a, argb b, float x);

}  // namespace gool
