// Scaling 96-ppi sizes to a resolution without overflow: a size too large for the quotient keeps
// its sign and saturates instead of collapsing to 1.
#include "gool/scale_size.h"

#include <cstdint>

#include "gool/resolution.h"

namespace gool {

namespace {

int32_t scale_component(int32_t v, int32_t ppi) {
  if (v == 0) return 1;
  uint64_t magnitude = v < 0 ? uint64_t(-int64_t(v)) : uint64_t(v);
  // A resolution of 0 or below scales to nothing, which the floor of 1 takes up.
  uint64_t scaled = ppi > 0 ? (magnitude * uint64_t(ppi) + 48) / 96 : 0;
  if (scaled < 1) scaled = 1;
  if (v < 0) return scaled >= (uint64_t(1) << 31) ? INT32_MIN : int32_t(-int64_t(scaled));
  return scaled > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(scaled);
}

}  // namespace

geom::point_t<int> scale_size_by_resolution(resolution_provider& provider, geom::point_t<int> size) {
  geom::point_t<int> ppi = provider.pixels_per_inch();
  return {scale_component(size.x, ppi.x), scale_component(size.y, ppi.y)};
}

}  // namespace gool
