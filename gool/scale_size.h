// Sizes given at 96 pixels per inch scaled to a resolution provider's pixels per inch.
#pragma once

#include "gool/geom.h"

namespace gool {

class resolution_provider;

// Each component as sign × max(1, |v| × ppi / 96 rounded half away from zero), the magnitude
// worked out in 64 bits and kept within the i32 range; 0 becomes 1.
geom::point_t<int> scale_size_by_resolution(resolution_provider& provider, geom::point_t<int> size);

}  // namespace gool
