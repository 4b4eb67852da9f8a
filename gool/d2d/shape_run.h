// d2d::run_features and d2d::shape_glyphs: the OpenType features of a run's ligature word and
// caps code, and the glyphs of one run of a paragraph appended to a text flow's glyph arrays
// (indices, cluster map at the run's characters, advances, offsets).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gool/d2d/font.h"
#include "pal/text/shaper.h"

namespace d2d {

// Ligature word bits 0-3 turn off common, discretionary, historical and contextual forms; caps
// codes 1-6 ask small caps, all small caps, petite caps, all petite caps, unicase, titling.
// `passed` tells whether a feature set goes to the shaper at all.
std::vector<pal::text::shape_feature> run_features(uint32_t ligatures, int caps, bool& passed);

struct glyph_arrays {
  std::vector<uint16_t> glyphs;
  std::vector<uint16_t> cluster_map;  // per character of the paragraph
  std::vector<float> advances;
  std::vector<float> advance_offsets;
  std::vector<float> ascender_offsets;
};

struct run_shape {
  size_t start = 0, length = 0;  // characters of the paragraph
  bool rtl = false;
  int script = 0;  // ICU script code
  bool no_visual = false;
  std::string language;
  std::vector<pal::text::shape_feature> features;
  bool gdi_placements = false;  // whole-pixel advances at ppi
  float ppi = 96;
};

// Appends the run's glyphs at `count` and answers how many it added (0 when shaping failed).
// A run whose first glyph is missing though its first character is visible shows the font's
// replacement character glyph (when it has one); no-visual runs get zero advances.
size_t shape_glyphs(const font& f, const char16_t* text, size_t text_length, const run_shape& r,
                    size_t count, glyph_arrays& out);

}  // namespace d2d
