// The colour-space converters: the plain copy, the table-driven YUV kinds and the small RGB kinds.
// Every walk first bounds itself by the source length and the width x height destination.
#include "gool/color_space_converter.h"

#include <algorithm>
#include <cstring>

namespace gool {

size_t color_space_frame_bytes(int code, geom::point_t<int> size) {
  if (size.x <= 0 || size.y <= 0) return 0;
  size_t pixels = size_t(size.x) * size_t(size.y);
  switch (code) {
    case color_space_yv12:
    case color_space_yuv420:
    case color_space_nv12:
      return pixels + 2 * (size_t(size.x / 2) * size_t(size.y / 2));
    case color_space_yuy2: return pixels / 2 * 4;
    case color_space_rgb24: return pixels * 3;
    case color_space_rgb555:
    case color_space_rgb565: return pixels * 2;
    default: return pixels * 4;
  }
}

bool color_space_needs_even_size(int code) {
  return code == color_space_yv12 || code == color_space_yuv420 || code == color_space_nv12;
}

// ---- The plain copy

color_space_converter::color_space_converter(geom::point_t<int> size)
    : width(std::max(size.x, 0)), height(std::max(size.y, 0)) {}

bool color_space_converter::convert(tool::bytes source, argb* destination) const {
  size_t n = std::min(source.length, pixel_total() * 4);
  if (n) std::memmove(destination, source.start, n);
  return true;
}

// ---- YUV tables

yv_base_converter::yv_base_converter(geom::point_t<int> size) : color_space_converter(size) {
  int64_t pixels = int64_t(width) * height;
  plane1_offset = int(pixels);
  plane2_offset = int(pixels + pixels / 4);
  for (int c = 0; c < 256; ++c) {
    k1596[c] = 104597 * (c - 128);
    k2017[c] = 132201 * (c - 128);
    k0392[c] = 25675 * (c - 128);
    k0813[c] = 53279 * (c - 128);
    ky[c] = 76309 * (c - 16);
  }
  for (int i = 0; i < 1024; ++i) clamp_table[i] = uint8_t(std::clamp(i - 384, 0, 255));
}

namespace {

// The planar walk in chunks of this many pixels of a row: the chroma terms of a chunk are spread
// to one entry a pixel on the stack, so the per-pixel loop is plain arithmetic the compiler can
// vectorise. It computes exactly what the tables hold: KY(y) = 76309 y - 1220944, and every sum
// stays inside the clamping table's -384 ... 639, where clamping to 0 ... 255 is the lookup.
constexpr size_t chunk = 256;

// The row loop, built twice on x86: for the baseline and for AVX2 (eight pixels a step), picked
// once by what the processor has. (No load-time resolver: sanitizer builds cannot run one.)
inline __attribute__((always_inline)) void yuv_row_body(const uint8_t* luma, const int32_t* blue,
                                                        const int32_t* green, const int32_t* red, argb* out,
                                                        size_t n) {
  for (size_t i = 0; i < n; ++i) {
    int32_t l = 76309 * int32_t(luma[i]) - 1220944;
    uint32_t b = uint32_t(std::clamp((l + blue[i]) >> 16, 0, 255));
    uint32_t g = uint32_t(std::clamp((l - green[i]) >> 16, 0, 255));
    uint32_t r = uint32_t(std::clamp((l + red[i]) >> 16, 0, 255));
    out[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

void yuv_row_baseline(const uint8_t* luma, const int32_t* blue, const int32_t* green, const int32_t* red,
                      argb* out, size_t n) {
  yuv_row_body(luma, blue, green, red, out, n);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void yuv_row_avx2(const uint8_t* luma, const int32_t* blue, const int32_t* green,
                                                   const int32_t* red, argb* out, size_t n) {
  yuv_row_body(luma, blue, green, red, out, n);
}
#endif

using row_fn = void (*)(const uint8_t*, const int32_t*, const int32_t*, const int32_t*, argb*, size_t);

row_fn pick_yuv_row() {
#if defined(__x86_64__) || defined(__i386__)
  if (__builtin_cpu_supports("avx2")) return &yuv_row_avx2;
#endif
  return &yuv_row_baseline;
}

void yuv_row(const uint8_t* luma, const int32_t* blue, const int32_t* green, const int32_t* red, argb* out,
             size_t n) {
  static const row_fn row = pick_yuv_row();
  row(luma, blue, green, red, out, n);
}

}  // namespace

bool yv_base_converter::planar_source_fits(tool::bytes source) const {
  return width % 2 == 0 && height % 2 == 0 &&
         source.length >= color_space_frame_bytes(color_space_yv12, {width, height});
}

bool yv_base_converter::convert_planar(tool::bytes source, argb* destination, size_t cb_offset, size_t cr_offset,
                                       size_t step) const {
  if (!planar_source_fits(source)) return false;
  const size_t w = size_t(width);
  int32_t blue[chunk], green[chunk], red[chunk];
  for (int i = 0; i < height / 2; ++i) {
    const uint8_t* top = source.start + 2 * i * w;
    argb* out_top = destination + 2 * i * w;
    const uint8_t* cb = source.start + cb_offset + size_t(i) * (w / 2) * step;
    const uint8_t* cr = source.start + cr_offset + size_t(i) * (w / 2) * step;
    for (size_t x = 0; x < w; x += chunk) {
      size_t n = std::min(chunk, w - x);
      for (size_t k = 0; k < n; k += 2) {
        size_t pair = (x + k) / 2 * step;
        uint8_t u = cb[pair], v = cr[pair];
        blue[k] = blue[k + 1] = k2017[u];
        green[k] = green[k + 1] = k0813[v] + k0392[u];
        red[k] = red[k + 1] = k1596[v];
      }
      yuv_row(top + x, blue, green, red, out_top + x, n);
      yuv_row(top + w + x, blue, green, red, out_top + w + x, n);
    }
  }
  return true;
}

bool yv_base_converter::convert_planar_by_tables(tool::bytes source, argb* destination, size_t cb_offset,
                                                 size_t cr_offset, size_t step) const {
  if (!planar_source_fits(source)) return false;
  const uint8_t* luma = source.start;
  const uint8_t* cb = source.start + cb_offset;
  const uint8_t* cr = source.start + cr_offset;
  const size_t w = size_t(width);
  for (int i = 0; i < height / 2; ++i) {
    const uint8_t* top = luma + 2 * i * w;
    const uint8_t* bottom = top + w;
    argb* out_top = destination + 2 * i * w;
    argb* out_bottom = out_top + w;
    size_t chroma = size_t(i) * (w / 2) * step;
    for (size_t j = 0; j < w / 2; ++j, chroma += step) {
      uint8_t u = cb[chroma], v = cr[chroma];
      int32_t blue = k2017[u], green = k0813[v] + k0392[u], red = k1596[v];
      out_top[2 * j] = yuv_pixel(ky[top[2 * j]], blue, green, red);
      out_top[2 * j + 1] = yuv_pixel(ky[top[2 * j + 1]], blue, green, red);
      out_bottom[2 * j] = yuv_pixel(ky[bottom[2 * j]], blue, green, red);
      out_bottom[2 * j + 1] = yuv_pixel(ky[bottom[2 * j + 1]], blue, green, red);
    }
  }
  return true;
}

bool yv_base_converter::convert_by_tables(tool::bytes source, argb* destination) const {
  // Each kind's plane layout, as its convert passes it.
  const size_t pixels = pixel_total();
  if (dynamic_cast<const YV12_space_converter*>(this))
    return convert_planar_by_tables(source, destination, pixels + pixels / 4, pixels, 1);
  if (dynamic_cast<const YUV420_space_converter*>(this))
    return convert_planar_by_tables(source, destination, pixels, pixels + pixels / 4, 1);
  if (dynamic_cast<const NV12_space_converter*>(this))
    return convert_planar_by_tables(source, destination, pixels, pixels + 1, 2);
  return convert(source, destination);
}

// YV12 stores V before U.
bool YV12_space_converter::convert(tool::bytes source, argb* destination) const {
  return convert_planar(source, destination, pixel_total() + pixel_total() / 4, pixel_total(), 1);
}

bool YUV420_space_converter::convert(tool::bytes source, argb* destination) const {
  return convert_planar(source, destination, pixel_total(), pixel_total() + pixel_total() / 4, 1);
}

// NV12's chroma plane holds U, V pairs.
bool NV12_space_converter::convert(tool::bytes source, argb* destination) const {
  return convert_planar(source, destination, pixel_total(), pixel_total() + 1, 2);
}

bool YUY2_space_converter::convert(tool::bytes source, argb* destination) const {
  size_t groups = pixel_total() / 2;
  if (source.length < groups * 4) return false;
  const uint8_t* s = source.start;
  for (size_t g = 0; g < groups; ++g, s += 4) {
    uint8_t u = s[1], v = s[3];
    int32_t blue = k2017[u], green = k0813[v] + k0392[u], red = k1596[v];
    destination[2 * g] = yuv_pixel(ky[s[0]], blue, green, red);
    destination[2 * g + 1] = yuv_pixel(ky[s[2]], blue, green, red);
  }
  return true;
}

// ---- RGB kinds

bool RGB24_space_converter::convert(tool::bytes source, argb* destination) const {
  size_t n = std::min(source.length / 3, pixel_total());
  const uint8_t* s = source.start;
  for (size_t i = 0; i < n; ++i, s += 3) destination[i] = make_pixel(255, s[0], s[1], s[2]);
  return true;
}

bool RGB555_space_converter::convert(tool::bytes source, argb* destination) const {
  size_t n = std::min(source.length / 2, pixel_total());
  const uint8_t* s = source.start;
  for (size_t i = 0; i < n; ++i, s += 2) {
    uint32_t v = uint32_t(s[0]) | uint32_t(s[1]) << 8;
    destination[i] = make_pixel(255, (v >> 7) & 0xF8, (v >> 2) & 0xF8, (v & 0x1F) * 8);
  }
  return true;
}

bool RGB565_space_converter::convert(tool::bytes source, argb* destination) const {
  size_t n = std::min(source.length / 2, pixel_total());
  const uint8_t* s = source.start;
  for (size_t i = 0; i < n; ++i, s += 2) {
    uint32_t v = uint32_t(s[0]) | uint32_t(s[1]) << 8;
    destination[i] = make_pixel(255, (v >> 8) & 0xF8, (v >> 3) & 0xFC, (v & 0x1F) * 8);
  }
  return true;
}

// Groups of four with the first and third bytes exchanged; a last incomplete group reads its
// missing bytes as 0.
bool BGR32_space_converter::convert(tool::bytes source, argb* destination) const {
  size_t whole = std::min(source.length / 4, pixel_total());
  const uint8_t* s = source.start;
  for (size_t i = 0; i < whole; ++i) {
    uint32_t v;
    std::memcpy(&v, s + 4 * i, 4);
    destination[i] = (v & 0xFF00FF00u) | (v & 0xFFu) << 16 | ((v >> 16) & 0xFFu);
  }
  s += 4 * whole;
  size_t rest = source.length - whole * 4;
  if (whole < pixel_total() && rest > 0 && rest < 4) {
    uint8_t last[4] = {0, 0, 0, 0};
    std::memcpy(last, s, rest);
    destination[whole] = make_pixel(last[3], last[0], last[1], last[2]);
  }
  return true;
}

tool::handle<color_space_converter> make_color_space_converter(int code, geom::point_t<int> size) {
  switch (code) {
    case color_space_yv12: return new YV12_space_converter(size);
    case color_space_yuv420: return new YUV420_space_converter(size);
    case color_space_nv12: return new NV12_space_converter(size);
    case color_space_yuy2: return new YUY2_space_converter(size);
    case color_space_rgb24: return new RGB24_space_converter(size);
    case color_space_rgb555: return new RGB555_space_converter(size);
    case color_space_rgb565: return new RGB565_space_converter(size);
    case color_space_rgb32: return new RGB32_space_converter(size);
    case color_space_bgr32: return new BGR32_space_converter(size);
    default: return new color_space_converter(size);
  }
}

}  // namespace gool
