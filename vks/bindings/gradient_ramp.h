// The 256 stops of a script's two-colour linear gradient, kept apart from the brush types (the
// ramp's own stop record shares their name).
#pragma once

#include <vector>

#include "gool/argb.h"

namespace vks {

struct ramp_stop {
  gool::argb color;
  float position;
};

// Stops at i/255: the first colour below 128 - floor(128 f), the second from 128 + floor(127 f)
// on (at least one stop later), the band between blended in steps of 1/256; f is clamped to 0-1.
std::vector<ramp_stop> two_color_ramp(gool::argb first, gool::argb second, float spread);

}  // namespace vks
