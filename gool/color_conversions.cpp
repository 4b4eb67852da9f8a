// RGB to and from HSL and HSV.
#include "gool/color_conversions.h"

#include <algorithm>
#include <cmath>

namespace gool {

int clamp_trunc(double v, int lo, int hi) {
  if (std::isnan(v)) v = 0;
  if (v <= lo) return lo;
  if (v >= hi) return hi;
  return int(v);
}

namespace {

uint8_t byte_of(double unit) { return uint8_t(clamp_trunc(unit * 255, 0, 255)); }

// The hue formula of the largest channel: blue when strictly above both others, else green when
// strictly above red, else red. d = max - min, not 0.
float hue_of(float r, float g, float b, float d) {
  float h;
  if (b > r && b > g)
    h = 60 * ((r - g) / d + 4);
  else if (g > r)
    h = 60 * ((b - r) / d + 2);
  else
    h = 60 * ((g - b) / d);
  return h < 0 ? h + 360 : h;
}

// Splits a hue into its sextant 0-5 and the fraction within it.
void sextant(double sixths, int& k, double& f) {
  k = clamp_trunc(sixths, 0, 5);
  f = sixths - k;
  if (!(f >= 0)) f = 0;
  if (f > 1) f = 1;
}

}  // namespace

rgb hsl_to_rgb(hsl c) {
  double h = c.h, s = c.s, l = c.l;
  double v = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  if (!(v > 0)) return rgb{};
  double m = 2 * l - v;
  int k;
  double f;
  if (h == 360)
    k = 0, f = 0;
  else
    sextant(h / 60, k, f);
  double w = (v - m) * f, mid1 = m + w, mid2 = v - w;
  const double table[6][3] = {{v, mid1, m}, {mid2, v, m}, {m, v, mid1},
                              {m, mid2, v}, {mid1, m, v}, {v, m, mid2}};
  return rgb{byte_of(table[k][0]), byte_of(table[k][1]), byte_of(table[k][2])};
}

hsl rgb_to_hsl(rgb c) {
  int mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  int mid = (mx + mn) / 2;
  hsl out;
  out.l = float(mid) / 255;
  if (mx == mn) return out;
  float d = float(mx - mn);
  out.s = mid >= 128 ? d / float(512 - mx - mn) : d / float(mx + mn);
  out.h = hue_of(c.r, c.g, c.b, d);
  return out;
}

rgb hsv_to_rgb(hsv c) {
  float v = c.v, s = c.s;
  if (s == 0) {
    uint8_t x = uint8_t(clamp_trunc(v * 255.0f, 0, 255));
    return rgb{x, x, x};
  }
  float h = c.h - std::floor(c.h / 360) * 360;
  int k = clamp_trunc(std::floor(h / 60), 0, 5);
  float fr = h / 60 - float(k);
  if (!(fr >= 0)) fr = 0;
  if (fr > 1) fr = 1;
  float p = (1 - s) * v, q = (1 - s * fr) * v, t = (1 - (1 - fr) * s) * v;
  const float table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
  auto b = [](float x) { return uint8_t(clamp_trunc(x * 255.0f, 0, 255)); };
  return rgb{b(table[k][0]), b(table[k][1]), b(table[k][2])};
}

hsv rgb_to_hsv(rgb c) {
  int mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
  hsv out;
  out.v = float(mx) / 256;
  if (mx == 0) return out;
  out.s = float(mx - mn) / float(mx);
  if (out.s == 0) return out;
  out.h = hue_of(c.r, c.g, c.b, float(mx - mn));
  return out;
}

}  // namespace gool
