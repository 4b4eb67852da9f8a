// The two-colour ramp through the style library's sampler.
#include "vks/bindings/gradient_ramp.h"

#include "html/css/color_mix.h"

namespace vks {

std::vector<ramp_stop> two_color_ramp(gool::argb first, gool::argb second, float spread) {
  gool::color_stops stops;
  gool::gradient_sample_128(stops, first, second, spread);
  std::vector<ramp_stop> out;
  out.reserve(stops.size());
  for (const auto& s : stops) out.push_back({s.pixel, s.position});
  return out;
}

}  // namespace vks
