// Conversions between RGB bytes and hue-saturation-lightness / hue-saturation-value triples, and
// the saturating float-to-integer step the colour code uses.
#pragma once

#include <cstdint>

namespace gool {

// Hue in degrees, saturation and lightness (or value) 0-1.
struct hsl {
  float h = 0, s = 0, l = 0;
};
struct hsv {
  float h = 0, s = 0, v = 0;
};
struct rgb {
  uint8_t r = 0, g = 0, b = 0;
};

// v truncated toward zero and kept within lo-hi; NaN counts as 0.
int clamp_trunc(double v, int lo, int hi);

// Double precision; each channel is trunc(channel × 255). A hue outside 0-360 keeps to the
// sextants 0-5.
rgb hsl_to_rgb(hsl c);
hsl rgb_to_hsl(rgb c);
// Single precision; V = max / 256.
rgb hsv_to_rgb(hsv c);
hsv rgb_to_hsv(rgb c);

}  // namespace gool
