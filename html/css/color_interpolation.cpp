// Colour interpolation over resolved pixels.
#include "html/css/color_interpolation.h"

#include "html/css/color_mix.h"
#include "html/css/color_value.h"

namespace html::color_values {

uint64_t interpolate(gool::color_name_resolver* colors, uint64_t from, uint64_t to, double progress) {
  gool::argb a = gool::color_v(from).to_pixel(colors);
  gool::argb b = gool::color_v(to).to_pixel(colors);
  return gool::direct_word(gool::color_mix(a, b, progress));
}

}  // namespace html::color_values
