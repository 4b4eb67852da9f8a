// The filters' pixel operations. Each recolouring step is a function of the straight colour; the
// shared loop does the unpremultiply and the premultiply by the pixel's own alpha.
#include "gool/image_filter_ops.h"

#include <algorithm>
#include <cmath>

#include "gool/bitmap.h"
#include "gool/color_conversions.h"

namespace gool::filter_ops {

namespace {


// Straight colour in, straight colour out (alpha kept); written back premultiplied.
template <typename Op>
void recolour(bitmap& b, Op op) {
  pixel_view_t v = b.pixel_view();
  if (!v.pixels) return;
  size_t n = size_t(v.width) * size_t(v.height);
  for (size_t i = 0; i < n; ++i) {
    argb u = unpremultiply(v.pixels[i]);
    uint32_t a = pixel_alpha(v.pixels[i]);
    int r = int(pixel_red(u)), g = int(pixel_green(u)), bl = int(pixel_blue(u));
    op(r, g, bl);
    auto pm = [a](int c) { return uint32_t(std::clamp(c, 0, 255)) * a / 255; };
    v.pixels[i] = make_pixel(a, pm(r), pm(g), pm(bl));
  }
}

int luminance(int r, int g, int b) { return (g * 151 + r * 77 + b * 28) >> 8; }

}  // namespace

void flip_x(bitmap& b) {
  pixel_view_t v = b.pixel_view();
  if (!v.pixels) return;
  for (int y = 0; y < v.height; ++y) {
    argb* row = v.pixels + size_t(y) * size_t(v.width);
    std::reverse(row, row + v.width);
  }
}

void flip_y(bitmap& b) {
  pixel_view_t v = b.pixel_view();
  if (!v.pixels) return;
  for (int top = 0, bottom = v.height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(v.pixels + size_t(top) * size_t(v.width),
                     v.pixels + size_t(top + 1) * size_t(v.width),
                     v.pixels + size_t(bottom) * size_t(v.width));
}

void opacity(bitmap& b, float o) {
  if (!(o >= 0)) o = 0;
  if (o > 1) o = 1;
  uint32_t a = uint32_t(o * 255);
  if (a == 255) return;
  pixel_view_t v = b.pixel_view();
  if (v.pixels) {
    size_t n = size_t(v.width) * size_t(v.height);
    for (size_t i = 0; i < n; ++i) {
      argb u = unpremultiply(v.pixels[i]);
      uint32_t na = pixel_alpha(v.pixels[i]) * a >> 8;
      v.pixels[i] = make_pixel(na, pixel_red(u) * na / 255, pixel_green(u) * na / 255,
                               pixel_blue(u) * na / 255);
    }
  }
  b.alpha = true;
}

void saturation(bitmap& b, float s) {
  recolour(b, [s](int& r, int& g, int& bl) {
    hsv c = rgb_to_hsv(rgb{uint8_t(r), uint8_t(g), uint8_t(bl)});
    c.s = s;
    rgb o = hsv_to_rgb(c);
    r = o.r, g = o.g, bl = o.b;
  });
}

void hue(bitmap& b, float degrees) {
  recolour(b, [degrees](int& r, int& g, int& bl) {
    hsv c = rgb_to_hsv(rgb{uint8_t(r), uint8_t(g), uint8_t(bl)});
    c.h = degrees;
    rgb o = hsv_to_rgb(c);
    r = o.r, g = o.g, bl = o.b;
  });
}

void colorize(bitmap& b, argb colour) {
  int cr = int(pixel_red(colour)), cg = int(pixel_green(colour)), cb = int(pixel_blue(colour));
  recolour(b, [=](int& r, int& g, int& bl) {
    int l = luminance(r, g, bl);
    r = l + (cr * (255 - l) >> 8);
    g = l + (cg * (255 - l) >> 8);
    bl = l + (cb * (255 - l) >> 8);
  });
}

void color_schema_ramp(const argb (&colours)[5], argb (&ramp)[256]) {
  // Segment k runs from `from` (black for the first) to colours[k] over 51 steps.
  for (int i = 0; i < 256; ++i) {
    int k = i <= 51 ? 0 : (i - 1) / 51;
    int step = k == 0 ? i : i - 51 * k;
    argb from = k == 0 ? 0 : colours[k - 1], to = colours[k];
    argb out = 0;
    for (int s = 0; s < 32; s += 8) {
      int f = int((from >> s) & 0xFF), t = int((to >> s) & 0xFF);
      out |= uint32_t(f + (t - f) * step / 51) << s;
    }
    ramp[i] = out;
  }
}

void color_schema(bitmap& b, const argb (&colours)[5]) {
  argb ramp[256];
  color_schema_ramp(colours, ramp);
  recolour(b, [&ramp](int& r, int& g, int& bl) {
    int l = (g * 151 + bl * 28 + r * 77) >> 8;
    int d = (bl - r) * (bl - r) + (g - bl) * (g - bl) + (r - g) * (r - g);
    int f = d < 13056 ? (d / 768) * 16 : 256;
    argb m = ramp[l];
    int mr = int(pixel_red(m)), mg = int(pixel_green(m)), mb = int(pixel_blue(m));
    r = mr + (f * (r - mr) >> 8);
    g = mg + (f * (g - mg) >> 8);
    bl = mb + (f * (bl - mb) >> 8);
  });
}

void color_schema(bitmap& b, argb colour) {
  hsv c = rgb_to_hsv(rgb{uint8_t(pixel_red(colour)), uint8_t(pixel_green(colour)),
                         uint8_t(pixel_blue(colour))});
  const float steps[5] = {0.19921875f, 0.3984375f, 0.59765625f, 0.796875f, 0.99609375f};
  argb five[5];
  for (int k = 0; k < 5; ++k) {
    rgb o = hsv_to_rgb(hsv{c.h, c.s, (c.v + steps[k]) / 2});
    five[k] = make_pixel(255, o.r, o.g, o.b);
  }
  color_schema(b, five);
}

void contrast_brightness_gamma(bitmap& b, float contrast, float brightness, float gamma) {
  int c = int(contrast * 256), e = int(brightness * 256) - 128;
  int table[256];
  bool made[256] = {};
  auto one = [&](int v) {
    if (c != 128) v = c * (v - 128) / 128 + 128;
    v += e;
    if (gamma == 1) return std::clamp(v, 0, 255);
    int x = std::clamp(v, 0, 255);
    if (!made[x]) {
      table[x] = std::clamp(int(std::pow(double(x) / 256, double(gamma)) * 256), 0, 255);
      made[x] = true;
    }
    return table[x];
  };
  recolour(b, [&](int& r, int& g, int& bl) {
    r = one(r);
    g = one(g);
    bl = one(bl);
  });
}

}  // namespace gool::filter_ops
