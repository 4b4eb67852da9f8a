// gool::argb: one 32-bit pixel, bytes B, G, R, A in memory (alpha in the top byte of the word),
// and the conversions between straight and premultiplied alpha.
#pragma once

#include <cstdint>

namespace gool {

using argb = uint32_t;

constexpr uint32_t pixel_alpha(argb p) { return p >> 24; }
constexpr uint32_t pixel_red(argb p) { return (p >> 16) & 0xFF; }
constexpr uint32_t pixel_green(argb p) { return (p >> 8) & 0xFF; }
constexpr uint32_t pixel_blue(argb p) { return p & 0xFF; }
constexpr argb make_pixel(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Straight to premultiplied: each of B, G, R becomes c * a / 255 (integer division), alpha kept.
constexpr argb premultiply(argb p) {
  uint32_t a = pixel_alpha(p);
  return make_pixel(a, pixel_red(p) * a / 255, pixel_green(p) * a / 255, pixel_blue(p) * a / 255);
}

// Premultiplied to straight: alpha 0 gives all four bytes 0; otherwise each colour channel
// becomes c * 256 / a, capped at 255 (256, not 255: the inverse the readers and filters expect).
constexpr argb unpremultiply(argb p) {
  uint32_t a = pixel_alpha(p);
  if (a == 0) return 0;
  auto up = [a](uint32_t c) { return std::uint32_t(c * 256 / a > 255 ? 255 : c * 256 / a); };
  return make_pixel(a, up(pixel_red(p)), up(pixel_green(p)), up(pixel_blue(p)));
}

// Between the engine's colour word (bytes red, green, blue, 255 - alpha, lowest first) and the
// surface's ARGB word (straight alpha): swaps the lowest and the third byte and inverts the top
// one. Applied twice it gives the input back.
constexpr uint32_t argb_from_bytes(uint32_t c) {
  return (255u - (c >> 24)) << 24 | (c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace gool
