// The image transformation steps: recolouring by a colour schema, contrast-brightness-gamma,
// colorize, opacity, hue, saturation, flips and none. Each is immutable once made, compares and
// hashes its parameters, prints itself as style text and applies itself to a bitmap's pixels.
// Colours are straight-alpha pixels (opaque black by default).
#pragma once

#include "gool/argb.h"
#include "gool/image_filter.h"
#include "tool/string.h"

namespace gool {

enum image_filter_kind : int {
  filter_none = 0, filter_color_schema = 1, filter_contrast_brightness_gamma = 2, filter_colorize = 3,
  filter_opacity = 4, filter_hue = 5, filter_saturation = 6, filter_flip_x = 7, filter_flip_y = 8,
};

class image_filter_none final : public image_filter {
 public:
  int kind() const override { return filter_none; }
  tool::handle<image_filter> clone() const override;
  bool equals(const image_filter&) const override { return true; }
  uint32_t hash() const override { return 0; }
  void apply(bitmap&) const override {}
  void print(tool::stream_o<char16_t>& out) const override;
};

// The shared part of the one-colour filters.
class image_filter_color_t : public image_filter {
 public:
  argb color = 0xFF000000;
  bool equals(const image_filter& other) const override;
  uint32_t hash() const override;
};

class image_filter_color_schema_1 final : public image_filter_color_t {
 public:
  int kind() const override { return filter_color_schema; }
  int variant() const override { return 1; }
  tool::handle<image_filter> clone() const override;
  void apply(bitmap& target) const override;
  void print(tool::stream_o<char16_t>& out) const override;
};

class image_filter_color_schema_5 final : public image_filter {
 public:
  argb colors[5] = {0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000};  // darkest first
  int kind() const override { return filter_color_schema; }
  int variant() const override { return 5; }
  tool::handle<image_filter> clone() const override;
  bool equals(const image_filter& other) const override;
  uint32_t hash() const override;
  void apply(bitmap& target) const override;
  void print(tool::stream_o<char16_t>& out) const override;
};

class image_filter_contrast_brightness_gamma final : public image_filter {
 public:
  float contrast = 0.5f;
  float brightness = 0.5f;
  float gamma = 1.0f;
  int kind() const override { return filter_contrast_brightness_gamma; }
  tool::handle<image_filter> clone() const override;
  bool equals(const image_filter& other) const override;
  uint32_t hash() const override;
  void apply(bitmap& target) const override;
  void print(tool::stream_o<char16_t>& out) const override;
};

class image_filter_colorize final : public image_filter_color_t {
 public:
  int kind() const override { return filter_colorize; }
  tool::handle<image_filter> clone() const override;
  void apply(bitmap& target) const override;
  void print(tool::stream_o<char16_t>& out) const override;
};

// The filters of one float parameter.
class image_filter_float_t : public image_filter {
 public:
  float amount = 0;
  bool equals(const image_filter& other) const override;
  uint32_t hash() const override;
};

class image_filter_opacity final : public image_filter_float_t {
 public:
  int kind() const override { return filter_opacity; }
  tool::handle<image_filter> clone() const override;
  void apply(bitmap& target) const override;
  void print(tool::stream_o<char16_t>& out) const override;
};

class image_filter_hue final : public image_filter_float_t {
 public:
  int kind() const override { return filter_hue; }  // amount: degrees
  tool::handle<image_filter> clone() const override;
  void apply(bitmap& target) const override;
  void print(tool::stream_o<char16_t>& out) const override;
};

class image_filter_saturation final : public image_filter_float_t {
 public:
  int kind() const override { return filter_saturation; }
  tool::handle<image_filter> clone() const override;
  void apply(bitmap& target) const override;
  void print(tool::stream_o<char16_t>& out) const override;
};

class image_filter_flip_x final : public image_filter {
 public:
  int kind() const override { return filter_flip_x; }
  tool::handle<image_filter> clone() const override;
  bool equals(const image_filter&) const override { return true; }
  uint32_t hash() const override { return 0; }
  void apply(bitmap& target) const override;
  void print(tool::stream_o<char16_t>& out) const override;
};

class image_filter_flip_y final : public image_filter {
 public:
  int kind() const override { return filter_flip_y; }
  tool::handle<image_filter> clone() const override;
  bool equals(const image_filter&) const override { return true; }
  uint32_t hash() const override { return 0; }
  void apply(bitmap& target) const override;
  void print(tool::stream_o<char16_t>& out) const override;
};

// The hash of a whole chain: each step's kind, variant and parameters.
uint32_t chain_hash(const image_filter* chain);
// The chain as style text, steps separated by a space.
tool::wstring chain_text(const image_filter* chain);

}  // namespace gool
