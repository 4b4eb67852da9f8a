// The image transformation steps: copies, comparison, hashes, text and pixel work.
#include "gool/image_filters.h"

#include <bit>
#include <cstdio>

#include "gool/image_filter_ops.h"
#include "tool/stream.h"

namespace gool {

namespace {

constexpr uint32_t mix(uint32_t x) {
  x += ~(x << 16);
  x ^= x >> 5;
  x += x << 3;
  x ^= x >> 13;
  x += ~(x << 9);
  x ^= x >> 17;
  return x;
}
constexpr uint32_t combine(uint32_t h, uint32_t x) { return (h >> 2) + mix(x) + (h << 6) + 0x9E3779B9u; }

// The colour as the word (255 - A) << 24 | B << 16 | G << 8 | R.
constexpr uint32_t color_key(argb c) {
  return (255 - pixel_alpha(c)) << 24 | pixel_blue(c) << 16 | pixel_green(c) << 8 | pixel_red(c);
}

void put_ascii(tool::stream_o<char16_t>& out, const char* text) {
  for (; *text; ++text) out.put(char16_t(static_cast<unsigned char>(*text)));
}

template <typename... A>
void put_format(tool::stream_o<char16_t>& out, const char* format, A... args) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, args...);
  put_ascii(out, buffer);
}

void put_color(tool::stream_o<char16_t>& out, argb c) {
  int r = int(pixel_red(c)), g = int(pixel_green(c)), b = int(pixel_blue(c)), a = int(pixel_alpha(c));
  if (a == 255)
    put_format(out, "rgb(%d,%d,%d)", r, g, b);
  else
    put_format(out, "rgba(%d,%d,%d,%d%%)", r, g, b, a * 100 / 255);
}

template <typename T>
tool::handle<image_filter> copy_of(const T& f) {
  T* c = new T(f);  // the copy continues into the same chain
  return tool::handle<image_filter>(c);
}

}  // namespace

tool::handle<image_filter> image_filter_none::clone() const { return copy_of(*this); }
void image_filter_none::print(tool::stream_o<char16_t>& out) const { put_ascii(out, "none"); }

bool image_filter_color_t::equals(const image_filter& other) const {
  return color == static_cast<const image_filter_color_t&>(other).color;
}
uint32_t image_filter_color_t::hash() const { return mix(color_key(color)); }

tool::handle<image_filter> image_filter_color_schema_1::clone() const { return copy_of(*this); }
void image_filter_color_schema_1::apply(bitmap& target) const { filter_ops::color_schema(target, color); }
void image_filter_color_schema_1::print(tool::stream_o<char16_t>& out) const {
  put_ascii(out, "color-schema(");
  put_color(out, color);
  put_ascii(out, ")");
}

tool::handle<image_filter> image_filter_color_schema_5::clone() const { return copy_of(*this); }
bool image_filter_color_schema_5::equals(const image_filter& other) const {
  const auto& o = static_cast<const image_filter_color_schema_5&>(other);
  for (int i = 0; i < 5; ++i)
    if (colors[i] != o.colors[i]) return false;
  return true;
}
uint32_t image_filter_color_schema_5::hash() const {
  uint32_t h = mix(color_key(colors[0]));
  for (int i = 1; i < 5; ++i) h = combine(h, color_key(colors[i]));
  return h;
}
void image_filter_color_schema_5::apply(bitmap& target) const { filter_ops::color_schema(target, colors); }
void image_filter_color_schema_5::print(tool::stream_o<char16_t>& out) const {
  put_ascii(out, "color-schema(");
  for (int i = 0; i < 5; ++i) {
    if (i) put_ascii(out, ",");
    put_color(out, colors[i]);
  }
  put_ascii(out, ")");
}

tool::handle<image_filter> image_filter_contrast_brightness_gamma::clone() const { return copy_of(*this); }
bool image_filter_contrast_brightness_gamma::equals(const image_filter& other) const {
  const auto& o = static_cast<const image_filter_contrast_brightness_gamma&>(other);
  return contrast == o.contrast && brightness == o.brightness && gamma == o.gamma;
}
uint32_t image_filter_contrast_brightness_gamma::hash() const {
  uint32_t h = mix(std::bit_cast<uint32_t>(contrast));
  h = combine(h, std::bit_cast<uint32_t>(brightness));
  return combine(h, std::bit_cast<uint32_t>(gamma));
}
void image_filter_contrast_brightness_gamma::apply(bitmap& target) const {
  filter_ops::contrast_brightness_gamma(target, contrast, brightness, gamma);
}
void image_filter_contrast_brightness_gamma::print(tool::stream_o<char16_t>& out) const {
  put_format(out, "contrast-brightness-gamma(%.1f,%.1f,%.1f)", double(contrast), double(brightness), double(gamma));
}

tool::handle<image_filter> image_filter_colorize::clone() const { return copy_of(*this); }
void image_filter_colorize::apply(bitmap& target) const { filter_ops::colorize(target, color); }
void image_filter_colorize::print(tool::stream_o<char16_t>& out) const {
  put_ascii(out, "colorize(");
  put_color(out, color);
  put_ascii(out, ")");
}

bool image_filter_float_t::equals(const image_filter& other) const {
  return amount == static_cast<const image_filter_float_t&>(other).amount;
}
uint32_t image_filter_float_t::hash() const { return mix(std::bit_cast<uint32_t>(amount)); }

tool::handle<image_filter> image_filter_opacity::clone() const { return copy_of(*this); }
void image_filter_opacity::apply(bitmap& target) const { filter_ops::opacity(target, amount); }
void image_filter_opacity::print(tool::stream_o<char16_t>& out) const { put_format(out, "opacity(%f)", double(amount)); }

tool::handle<image_filter> image_filter_hue::clone() const { return copy_of(*this); }
void image_filter_hue::apply(bitmap& target) const { filter_ops::hue(target, amount); }
void image_filter_hue::print(tool::stream_o<char16_t>& out) const {
  // Truncated to an integer; a value no int holds prints as 0.
  double a = double(amount);
  int degrees = a > -2147483648.0 && a < 2147483648.0 ? int(a) : 0;
  put_format(out, "hue(%d)", degrees);
}

tool::handle<image_filter> image_filter_saturation::clone() const { return copy_of(*this); }
void image_filter_saturation::apply(bitmap& target) const { filter_ops::saturation(target, amount); }
void image_filter_saturation::print(tool::stream_o<char16_t>& out) const {
  put_format(out, "saturation(%f)", double(amount));
}

tool::handle<image_filter> image_filter_flip_x::clone() const { return copy_of(*this); }
void image_filter_flip_x::apply(bitmap& target) const { filter_ops::flip_x(target); }
void image_filter_flip_x::print(tool::stream_o<char16_t>& out) const { put_ascii(out, "flip-x()"); }

tool::handle<image_filter> image_filter_flip_y::clone() const { return copy_of(*this); }
void image_filter_flip_y::apply(bitmap& target) const { filter_ops::flip_y(target); }
void image_filter_flip_y::print(tool::stream_o<char16_t>& out) const { put_ascii(out, "flip-y()"); }

uint32_t chain_hash(const image_filter* chain) {
  uint32_t h = 0;
  for (; chain; chain = chain->next.ptr())
    h = combine(combine(combine(h, uint32_t(chain->kind())), uint32_t(chain->variant())), chain->hash());
  return h;
}

tool::wstring chain_text(const image_filter* chain) {
  tool::array<char16_t> text;
  tool::mem_stream_o<char16_t> out(text);
  for (const image_filter* f = chain; f; f = f->next.ptr()) {
    if (f != chain) out.put(u' ');
    f->print(out);
  }
  return tool::wstring(tool::wchars(text.head(), text.size()));
}

}  // namespace gool
