// gool::element_style: what drawing and shaping a text run read of its element's style, already in
// device terms: the text colour, the text shadows in pixels with resolved colours, the font
// rendering mode and the ligature and caps words. The style and layout code serve it for real
// elements; gool::plain_element_style holds plain values.
#pragma once

#include <cstdint>
#include <vector>

#include "gool/argb.h"
#include "tool/slice.h"

namespace gool {

struct text_shadow {
  float x = 0, y = 0;  // offset in pixels
  float blur = 0;      // radius in pixels
  argb color = 0;      // straight alpha
  bool has_color = false;  // without a colour of its own the shadow takes the text colour
};

class element_style {
 public:
  virtual ~element_style() = default;
  virtual argb color() const = 0;
  // 0: natural glyph placement; any other value (snap-pixel, classic, sub-pixel-scaled): GDI
  // compatible placement and measuring.
  virtual int font_rendering_mode() const { return 0; }
  // Bits 0-3 turn off common, discretionary, historical and contextual ligatures.
  virtual uint32_t font_variant_ligatures() const { return 0; }
  // 1 small-caps … 6 titling-caps; 0 none.
  virtual int font_variant_caps() const { return 0; }
  // In list order.
  virtual tool::slice<text_shadow> text_shadows() const { return {}; }
};

struct plain_element_style : element_style {
  argb text_color = 0xFF000000u;
  int rendering_mode = 0;
  uint32_t ligatures = 0;
  int caps = 0;
  std::vector<text_shadow> shadows;

  argb color() const override { return text_color; }
  int font_rendering_mode() const override { return rendering_mode; }
  uint32_t font_variant_ligatures() const override { return ligatures; }
  int font_variant_caps() const override { return caps; }
  tool::slice<text_shadow> text_shadows() const override {
    return {shadows.data(), shadows.size()};
  }
};

}  // namespace gool
