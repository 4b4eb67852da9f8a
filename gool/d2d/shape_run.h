// d2d::run_features and d2d::shape_glyphs: the OpenType features of a run's ligature word and
// caps code, and the glyphs of one stretch of a paragraph written into its text flow's glyph
// arrays (indices, cluster map at the stretch's characters, advances, offsets).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gool/d2d/font.h"
#include "html/layout/text_flow.h"
#include "pal/text/shaper.h"

namespace d2d {

// Ligature word bits 0-3 turn off common, discretionary, historical and contextual forms; caps
// codes 1-6 ask small caps, all small caps, petite caps, all petite caps, unicase, titling.
// `passed` tells whether a feature set goes to the shaper at all.
std::vector<pal::text::shape_feature> run_features(uint32_t ligatures, int caps, bool& passed);

struct run_shape {
  size_t start = 0, length = 0;  // characters of the paragraph
  bool rtl = false;
  int script = 0;  // ICU script code
  bool no_visual = false;
  std::string language;
  std::vector<pal::text::shape_feature> features;
  bool gdi_placements = false;  // whole-pixel advances and offsets at ppi
  float ppi = 96;
};

// Room for `needed` glyphs from `count` on in the glyph index array: when less is left, it grows
// to count + needed × 3/2 + 16.
void reserve_glyphs(html::tflow::text_flow& flow, size_t count, size_t needed);

// Shapes flow.text[r.start, r.start + r.length) with the font (the rest of the text is context)
// and writes its glyphs at `count`: the index array grows when the run needs more, the advance
// and offset arrays to count + the glyphs added, the cluster map to the stretch's end. Answers the
// glyphs added, 0 when shaping failed. A glyph the font lacks under a visible character becomes
// the font's replacement-character glyph (0 when it has none), the rest of the run keeps its
// glyphs; a no-visual run gets zero advances.
size_t shape_glyphs(const font& f, const run_shape& r, size_t count, html::tflow::text_flow& flow);

}  // namespace d2d
