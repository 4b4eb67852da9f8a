// Pixel mixing and the two-colour ramp.
#include "html/css/color_mix.h"

#include "gool/color_conversions.h"

namespace gool {

namespace {

uint32_t lerp(uint32_t ca, uint32_t cb, double x) {
  return uint32_t(clamp_trunc(double(ca) + (double(cb) - double(ca)) * x, 0, 255));
}

argb lerp_all(argb a, argb b, double x) {
  return make_pixel(lerp(pixel_alpha(a), pixel_alpha(b), x), lerp(pixel_red(a), pixel_red(b), x),
                    lerp(pixel_green(a), pixel_green(b), x), lerp(pixel_blue(a), pixel_blue(b), x));
}

}  // namespace

argb color_mix(argb a, argb b, double x) {
  if (pixel_alpha(a) == pixel_alpha(b))
    return (a & 0xFF000000) | (lerp_all(a, b, x) & 0x00FFFFFF);
  if ((a & 0x00FFFFFF) == (b & 0x00FFFFFF))
    return lerp(pixel_alpha(a), pixel_alpha(b), x) << 24 | (a & 0x00FFFFFF);
  return unpremultiply(lerp_all(premultiply(a), premultiply(b), x));
}

void gradient_sample_128(color_stops& stops, argb a, argb b, float x) {
  if (!(x >= 0)) x = 0;  // NaN too
  if (x > 1) x = 1;
  int s = 128 - int(128 * x), e = 128 + int(127 * x);
  if (e <= s) e = s + 1;
  size_t base = stops.size();
  stops.size(ptrdiff_t(base + 256));
  auto mix = [](uint32_t ca, uint32_t cb, int w) {
    return uint32_t(int(ca) + ((int(cb) - int(ca)) * w >> 8)) & 0xFF;
  };
  for (int i = 0; i < 256; ++i) {
    argb p = i < s ? a : i >= e ? b : 0;
    if (i >= s && i < e) {
      int w = int(double(i - s) / double(e - s) * 256 + 0.5);
      p = mix(pixel_alpha(a), pixel_alpha(b), w) << 24 | mix(pixel_red(a), pixel_red(b), w) << 16 |
          mix(pixel_green(a), pixel_green(b), w) << 8 | mix(pixel_blue(a), pixel_blue(b), w);
    }
    stops[base + size_t(i)] = color_stop{p, float(i) / 255};
  }
}

}  // namespace gool
