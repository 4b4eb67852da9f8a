// The separable cubic resampler: per output column (then row) the filter taps over the source,
// a horizontal pass into a float buffer, then a vertical pass into the output.
#include "pal/gfx2d/resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pal::gfx2d {

namespace {

// Mitchell–Netravali with B = C = 1/3: support 2, no visible ringing, little blur.
double mitchell(double x) {
  constexpr double b = 1.0 / 3, c = 1.0 / 3;
  x = std::fabs(x);
  if (x < 1)
    return ((12 - 9 * b - 6 * c) * x * x * x + (-18 + 12 * b + 6 * c) * x * x + (6 - 2 * b)) / 6;
  if (x < 2)
    return ((-b - 6 * c) * x * x * x + (6 * b + 30 * c) * x * x + (-12 * b - 48 * c) * x +
            (8 * b + 24 * c)) / 6;
  return 0;
}

// The taps of every output position along one axis: first source index and normalised weights.
struct taps {
  std::vector<int> first;
  std::vector<int> count;
  std::vector<float> weights;  // `width` per output position
  int width = 0;
};

taps make_taps(double start, double length, int out_size) {
  taps t;
  const double scale = out_size / length;           // output pixels per source pixel
  const double widen = std::max(1.0, 1.0 / scale);  // wider filter when shrinking
  const double support = 2 * widen;
  t.width = int(std::ceil(support * 2)) + 1;
  t.first.resize(size_t(out_size));
  t.count.resize(size_t(out_size));
  t.weights.assign(size_t(out_size) * size_t(t.width), 0.0f);
  for (int o = 0; o < out_size; ++o) {
    const double centre = start + (o + 0.5) / scale - 0.5;  // in source pixel centres
    const int lo = int(std::floor(centre - support)) + 1;
    double sum = 0;
    float* w = &t.weights[size_t(o) * size_t(t.width)];
    int n = 0;
    for (int s = lo; s < lo + t.width && n < t.width; ++s, ++n) {
      w[n] = float(mitchell((s - centre) / widen));
      sum += w[n];
    }
    if (sum != 0)
      for (int k = 0; k < n; ++k) w[k] = float(w[k] / sum);
    t.first[size_t(o)] = lo;
    t.count[size_t(o)] = n;
  }
  return t;
}

}  // namespace

cairo_surface_t* resample_cubic(cairo_surface_t* source, double x, double y, double w, double h,
                                int out_w, int out_h) {
  if (!source || out_w <= 0 || out_h <= 0 || !(w > 0) || !(h > 0)) return nullptr;
  if (cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(source) != CAIRO_FORMAT_ARGB32)
    return nullptr;
  cairo_surface_flush(source);
  const int sw = cairo_image_surface_get_width(source), sh = cairo_image_surface_get_height(source);
  if (!(x >= 0 && y >= 0 && x + w <= sw + 1e-6 && y + h <= sh + 1e-6) || sw <= 0 || sh <= 0)
    return nullptr;
  const uint8_t* src = cairo_image_surface_get_data(source);
  const int src_stride = cairo_image_surface_get_stride(source);
  if (!src) return nullptr;

  // Taps beyond the source read its edge pixels.
  const taps tx = make_taps(x, w, out_w), ty = make_taps(y, h, out_h);
  // Source rows the vertical taps reach.
  int row_lo = sh, row_hi = -1;
  for (int o = 0; o < out_h; ++o) {
    row_lo = std::min(row_lo, std::clamp(ty.first[size_t(o)], 0, sh - 1));
    row_hi = std::max(row_hi, std::clamp(ty.first[size_t(o)] + ty.count[size_t(o)] - 1, 0, sh - 1));
  }
  const int rows = row_hi - row_lo + 1;
  // Horizontal pass: the reached rows at the output width, four floats per pixel.
  std::vector<float> mid(size_t(rows) * size_t(out_w) * 4);
  for (int r = 0; r < rows; ++r) {
    const uint32_t* line = reinterpret_cast<const uint32_t*>(src + size_t(row_lo + r) * size_t(src_stride));
    float* out = &mid[size_t(r) * size_t(out_w) * 4];
    for (int o = 0; o < out_w; ++o) {
      const float* wt = &tx.weights[size_t(o) * size_t(tx.width)];
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < tx.count[size_t(o)]; ++k) {
        const uint32_t p = line[std::clamp(tx.first[size_t(o)] + k, 0, sw - 1)];
        for (int c = 0; c < 4; ++c) acc[c] += wt[k] * float((p >> (8 * c)) & 0xFF);
      }
      std::memcpy(out + size_t(o) * 4, acc, sizeof acc);
    }
  }
  // Vertical pass into the output, channels clamped and kept premultiplied (none above alpha).
  cairo_surface_t* result = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, out_w, out_h);
  if (cairo_surface_status(result) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(result);
    return nullptr;
  }
  uint8_t* dst = cairo_image_surface_get_data(result);
  const int dst_stride = cairo_image_surface_get_stride(result);
  for (int o = 0; o < out_h; ++o) {
    const float* wt = &ty.weights[size_t(o) * size_t(ty.width)];
    uint32_t* line = reinterpret_cast<uint32_t*>(dst + size_t(o) * size_t(dst_stride));
    for (int col = 0; col < out_w; ++col) {
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < ty.count[size_t(o)]; ++k) {
        const int r = std::clamp(ty.first[size_t(o)] + k, 0, sh - 1) - row_lo;
        const float* p = &mid[(size_t(r) * size_t(out_w) + size_t(col)) * 4];
        for (int c = 0; c < 4; ++c) acc[c] += wt[k] * p[c];
      }
      const int a = std::clamp(int(std::lround(acc[3])), 0, 255);
      uint32_t px = uint32_t(a) << 24;
      for (int c = 0; c < 3; ++c) px |= uint32_t(std::clamp(int(std::lround(acc[c])), 0, a)) << (8 * c);
      line[col] = px;
    }
  }
  cairo_surface_mark_dirty(result);
  return result;
}

}  // namespace pal::gfx2d
