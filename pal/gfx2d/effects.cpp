// CPU image effects over premultiplied pixels.
#include "pal/gfx2d/effects.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace pal::gfx2d {

namespace {

constexpr double pi = 3.14159265358979323846;

// Channels as floats, four per pixel in the order B, G, R, A.
std::vector<float> to_floats(const pixel_image& in) {
  std::vector<float> f(in.pixels.size() * 4);
  for (size_t i = 0; i < in.pixels.size(); ++i)
    for (int c = 0; c < 4; ++c) f[i * 4 + size_t(c)] = float((in.pixels[i] >> (8 * c)) & 0xFF);
  return f;
}

uint8_t to_byte(float v) {
  return uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

pixel_image from_floats(const std::vector<float>& f, int w, int h) {
  pixel_image out(w, h);
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    uint8_t a = to_byte(f[i * 4 + 3]);
    uint32_t px = uint32_t(a) << 24;
    // Premultiplied colour never exceeds its alpha.
    for (int c = 0; c < 3; ++c) px |= uint32_t(std::min(to_byte(f[i * 4 + size_t(c)]), a)) << (8 * c);
    out.pixels[i] = px;
  }
  return out;
}

// One pass of a box of `left` + 1 + `right` samples along rows (step 4) or columns (step 4 * w),
// outside samples being zero; the sum is divided by the full box size.
void box_pass(std::vector<float>& data, int w, int h, bool along_rows, int left, int right) {
  const int n = along_rows ? w : h, lines = along_rows ? h : w;
  const size_t step = along_rows ? 4 : size_t(w) * 4;
  const float scale = 1.0f / float(left + right + 1);
  std::vector<float> line(size_t(n) * 4);
  for (int l = 0; l < lines; ++l) {
    const size_t base = along_rows ? size_t(l) * size_t(w) * 4 : size_t(l) * 4;
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      // Window [i - left, i + right]; start with i = 0.
      for (int k = 0; k <= std::min(right, n - 1); ++k) sum += data[base + size_t(k) * step + size_t(c)];
      for (int i = 0; i < n; ++i) {
        line[size_t(i) * 4 + size_t(c)] = float(sum) * scale;
        int add = i + right + 1, drop = i - left;
        if (add < n) sum += data[base + size_t(add) * step + size_t(c)];
        if (drop >= 0) sum -= data[base + size_t(drop) * step + size_t(c)];
      }
    }
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c)
        data[base + size_t(i) * step + size_t(c)] = line[size_t(i) * 4 + size_t(c)];
  }
}

// A true Gaussian kernel of radius ceil(3 sigma) along one direction.
void kernel_pass(std::vector<float>& data, int w, int h, bool along_rows, float sigma) {
  const int radius = int(std::ceil(3 * sigma));
  std::vector<float> k(size_t(2 * radius + 1));
  double total = 0;
  for (int i = -radius; i <= radius; ++i)
    total += k[size_t(i + radius)] = float(std::exp(-double(i) * i / (2.0 * sigma * sigma)));
  for (float& v : k) v = float(v / total);
  const int n = along_rows ? w : h, lines = along_rows ? h : w;
  const size_t step = along_rows ? 4 : size_t(w) * 4;
  std::vector<float> line(size_t(n) * 4);
  for (int l = 0; l < lines; ++l) {
    const size_t base = along_rows ? size_t(l) * size_t(w) * 4 : size_t(l) * 4;
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c) {
        float s = 0;
        for (int j = std::max(-radius, -i); j <= std::min(radius, n - 1 - i); ++j)
          s += k[size_t(j + radius)] * data[base + size_t(i + j) * step + size_t(c)];
        line[size_t(i) * 4 + size_t(c)] = s;
      }
    for (int i = 0; i < n; ++i)
      for (int c = 0; c < 4; ++c)
        data[base + size_t(i) * step + size_t(c)] = line[size_t(i) * 4 + size_t(c)];
  }
}

void blur_passes(std::vector<float>& f, int w, int h, float sigma, int d) {
  for (bool rows : {true, false}) {
    if (sigma < 2) {
      kernel_pass(f, w, h, rows, sigma);
    } else if (d % 2 == 1) {
      for (int i = 0; i < 3; ++i) box_pass(f, w, h, rows, d / 2, d / 2);
    } else {
      // Two boxes offset half a pixel each way, then one of d + 1.
      box_pass(f, w, h, rows, d / 2, d / 2 - 1);
      box_pass(f, w, h, rows, d / 2 - 1, d / 2);
      box_pass(f, w, h, rows, d / 2, d / 2);
    }
  }
}

// Blurs in place. The passes run on a copy padded with transparent pixels as wide as the kernel
// reaches, so nothing spread past the edge by one pass is lost to the next; then it is cropped.
void blur_floats(std::vector<float>& f, int w, int h, float sigma) {
  // Box size d = floor(sigma * 3 * sqrt(2 pi) / 4 + 0.5) from a sigma of 2.
  const int d = int(std::floor(double(sigma) * 3 * std::sqrt(2 * pi) / 4 + 0.5));
  const int pad = sigma < 2 ? int(std::ceil(3 * sigma)) : 3 * (d / 2) + 1;
  const int pw = w + 2 * pad, ph = h + 2 * pad;
  std::vector<float> padded(size_t(pw) * size_t(ph) * 4, 0.0f);
  for (int y = 0; y < h; ++y)
    std::copy_n(f.begin() + std::ptrdiff_t(size_t(y) * size_t(w) * 4), size_t(w) * 4,
                padded.begin() + std::ptrdiff_t((size_t(y + pad) * size_t(pw) + size_t(pad)) * 4));
  blur_passes(padded, pw, ph, sigma, d);
  for (int y = 0; y < h; ++y)
    std::copy_n(padded.begin() + std::ptrdiff_t((size_t(y + pad) * size_t(pw) + size_t(pad)) * 4),
                size_t(w) * 4, f.begin() + std::ptrdiff_t(size_t(y) * size_t(w) * 4));
}

// Larger deviations would pad the image beyond any sensible size.
bool usable_sigma(float sigma) { return std::isfinite(sigma) && sigma > 0 && sigma <= 1000; }

}  // namespace

pixel_image gaussian_blur(const pixel_image& in, float sigma) {
  if (!usable_sigma(sigma) || in.pixels.empty()) return in;
  std::vector<float> f = to_floats(in);
  blur_floats(f, in.width, in.height, sigma);
  return from_floats(f, in.width, in.height);
}

pixel_image apply_color_matrix(const pixel_image& in, const color_matrix_5x4& m) {
  pixel_image out(in.width, in.height);
  for (size_t i = 0; i < in.pixels.size(); ++i) {
    const uint32_t px = in.pixels[i];
    const float a = float(px >> 24) / 255;
    // Straight red, green, blue, alpha.
    float src[4] = {float((px >> 16) & 0xFF) / 255, float((px >> 8) & 0xFF) / 255,
                    float(px & 0xFF) / 255, a};
    if (a > 0)
      for (int c = 0; c < 3; ++c) src[c] = std::min(src[c] / a, 1.0f);
    float dst[4];
    for (int o = 0; o < 4; ++o) {
      float v = m[16 + o];
      for (int r = 0; r < 4; ++r) v += src[r] * m[r * 4 + o];
      dst[o] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    }
    const float oa = dst[3];
    out.pixels[i] = uint32_t(to_byte(oa * 255)) << 24 | uint32_t(to_byte(dst[0] * oa * 255)) << 16 |
                    uint32_t(to_byte(dst[1] * oa * 255)) << 8 | uint32_t(to_byte(dst[2] * oa * 255));
  }
  return out;
}

namespace {

// A 3x3 colour matrix in output rows (out = M · in), written into the row-of-inputs layout.
void from_output_rows(const double rows[3][3], color_matrix_5x4& out) {
  std::fill(out, out + 20, 0.0f);
  for (int o = 0; o < 3; ++o)
    for (int i = 0; i < 3; ++i) out[i * 4 + o] = float(rows[o][i]);
  out[15] = 1;
}

}  // namespace

void hue_rotation_matrix(float degrees, color_matrix_5x4& out) {
  const double a = double(degrees) * pi / 180, c = std::cos(a), s = std::sin(a);
  const double rows[3][3] = {
      {0.213 + c * 0.787 - s * 0.213, 0.715 - c * 0.715 - s * 0.715, 0.072 - c * 0.072 + s * 0.928},
      {0.213 - c * 0.213 + s * 0.143, 0.715 + c * 0.285 + s * 0.140, 0.072 - c * 0.072 - s * 0.283},
      {0.213 - c * 0.213 - s * 0.787, 0.715 - c * 0.715 + s * 0.715, 0.072 + c * 0.928 + s * 0.072}};
  from_output_rows(rows, out);
}

void saturation_matrix(float sat, color_matrix_5x4& out) {
  const double s = sat;
  const double rows[3][3] = {{0.213 + 0.787 * s, 0.715 - 0.715 * s, 0.072 - 0.072 * s},
                             {0.213 - 0.213 * s, 0.715 + 0.285 * s, 0.072 - 0.072 * s},
                             {0.213 - 0.213 * s, 0.715 - 0.715 * s, 0.072 + 0.928 * s}};
  from_output_rows(rows, out);
}

pixel_image shadow(const pixel_image& in, float sigma, const float color[4]) {
  pixel_image out(in.width, in.height);
  if (in.pixels.empty()) return out;
  // The alpha channel alone, blurred.
  std::vector<float> f(in.pixels.size() * 4, 0.0f);
  for (size_t i = 0; i < in.pixels.size(); ++i) f[i * 4 + 3] = float(in.pixels[i] >> 24);
  if (usable_sigma(sigma)) blur_floats(f, in.width, in.height, sigma);
  float c[4];
  for (int k = 0; k < 4; ++k) c[k] = std::isfinite(color[k]) ? std::clamp(color[k], 0.0f, 1.0f) : 0;
  for (size_t i = 0; i < in.pixels.size(); ++i) {
    const float a = f[i * 4 + 3] * c[3];
    out.pixels[i] = uint32_t(to_byte(a)) << 24 | uint32_t(to_byte(a * c[0])) << 16 |
                    uint32_t(to_byte(a * c[1])) << 8 | uint32_t(to_byte(a * c[2]));
  }
  return out;
}

pixel_image affine_transform(const pixel_image& in, const matrix_3x2f& m) {
  pixel_image out(in.width, in.height);
  if (in.pixels.empty() || !m.invertible()) return out;
  const int stride = in.width * 4;
  cairo_surface_t* src = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(in.pixels.data())),
      CAIRO_FORMAT_ARGB32, in.width, in.height, stride);
  cairo_surface_t* dst = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(out.pixels.data()), CAIRO_FORMAT_ARGB32, out.width,
      out.height, stride);
  cairo_t* cr = cairo_create(dst);
  cairo_matrix_t cm = m.to_cairo();
  cairo_transform(cr, &cm);
  cairo_set_source_surface(cr, src, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(dst);
  cairo_surface_destroy(dst);
  cairo_surface_destroy(src);
  return out;
}

pixel_image composite_over(const pixel_image& under, const pixel_image& over) {
  pixel_image out = under;
  const int w = std::min(under.width, over.width), h = std::min(under.height, over.height);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t s = over.at(x, y), d = under.at(x, y);
      const uint32_t keep = 255 - (s >> 24);
      uint32_t px = 0;
      for (int c = 0; c < 32; c += 8) {
        uint32_t v = ((s >> c) & 0xFF) + (((d >> c) & 0xFF) * keep + 127) / 255;
        px |= std::min(v, 255u) << c;
      }
      out.at(x, y) = px;
    }
  return out;
}

}  // namespace pal::gfx2d
