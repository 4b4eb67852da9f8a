// gool::font: an immutable, reference-counted description of one face at one size (family text,
// weight, italic, size in device pixels, metrics mode) with its vertical metrics and glyph
// queries. Backends derive their fonts from it and pool them by identity, so fonts compare by
// pointer.
#pragma once

#include <cstdint>
#include <limits>

#include "tool/resource.h"
#include "tool/string.h"

namespace gool {

class font : public tool::resource_x<font> {
 public:
  font() = default;
  font(tool::wchars family_text, int weight_, bool italic_, float size_, bool design = true)
      : family_name(family_text), weight(weight_), italic(italic_ ? 1 : 0), size(size_),
        design_metrics(design ? 1 : 0) {}

  virtual bool reserved_query() const { return false; }
  // The family text as requested (a name or a list); shares the string block.
  virtual tool::wstring family() const { return family_name; }
  // Hash of the identity fields: family, weight, italic, size bits, metrics mode.
  virtual uint32_t hash() const;
  // Coverage and glyphs: the base font knows none.
  virtual bool has_glyph(uint32_t /*code_point*/) const { return false; }
  virtual uint16_t glyph_index(uint32_t /*code_point*/) const { return 0; }
  // Advances of a glyph at a size; false, outputs untouched, when the font cannot tell.
  virtual bool glyph_metrics(uint16_t /*glyph*/, float /*at_size*/, float& /*advance_width*/,
                             float& /*advance_height*/) const {
    return false;
  }
  // Ascent, descent and x-height in device pixels (size 0 = the font's own size).
  virtual void metrics(int& asc, int& desc, int& x_h, float /*at_size*/ = 0) const {
    asc = ascent;
    desc = descent;
    x_h = x_height;
  }

  // Identity: family character for character (case-sensitive), weight, italic, size as an exact
  // float, metrics mode. Metrics and zero_width take no part.
  bool same_identity(const font& o) const;
  bool equals(const font& o) const { return same_identity(o); }

  tool::wstring family_name;
  int32_t weight = 400;
  uint8_t italic = 0;
  float size = 0;
  int32_t design_metrics = 1;
  int32_t ascent = 0, descent = 0, x_height = 0;
  // Advance of "0" at size, the "ch" unit; +infinity until measured.
  float zero_width = std::numeric_limits<float>::infinity();
};

}  // namespace gool
