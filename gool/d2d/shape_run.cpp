// Shaping one run of a paragraph into the text flow's glyph arrays.
#include "gool/d2d/shape_run.h"

#include <cmath>

namespace d2d {

std::vector<pal::text::shape_feature> run_features(uint32_t lig, int caps, bool& passed) {
  std::vector<pal::text::shape_feature> f;
  auto add = [&](const char* tag, uint32_t v) { f.push_back({{tag[0], tag[1], tag[2], tag[3]}, v}); };
  if (lig != 0) {
    add("liga", 1 - (lig & 1));
    add("clig", 1 - (lig & 1));
    add("dlig", 1 - ((lig >> 1) & 1));
    add("hlig", 1 - ((lig >> 2) & 1));
    add("calt", 1 - ((lig >> 3) & 1));
  }
  switch (caps) {
    case 1: add("smcp", 1); break;
    case 2: add("smcp", 1); add("c2sc", 1); break;
    case 3: add("pcap", 1); break;
    case 4: add("pcap", 1); add("c2pc", 1); break;
    case 5: add("unic", 1); break;
    case 6: add("titl", 1); break;
    default: break;
  }
  passed = lig != 0 || caps != 0;
  return f;
}

size_t shape_glyphs(const font& f, const char16_t* text, size_t text_length, const run_shape& r,
                    size_t count, glyph_arrays& out) {
  if (!f.face() || !text || r.start > text_length || r.length > text_length - r.start ||
      r.length == 0)
    return 0;
  tool::handle<pal::text::shaper> sh = f.shaper();
  if (!sh) return 0;
  pal::text::shaped_run s;
  if (!sh->shape(text, text_length, r.start, r.length, r.rtl, r.script, r.language, r.features,
                 f.size, s))
    return 0;
  // A missing first glyph under a visible first character: the replacement character's glyph
  // for the whole run, or nothing when the font has none.
  if (!s.glyphs.empty() && s.glyphs[0] == 0 && text[r.start] >= 33) {
    uint16_t replacement = f.glyph_index(0xFFFD);
    for (uint16_t& g : s.glyphs) g = replacement;
  }
  size_t n = s.glyphs.size();
  if (out.glyphs.size() < count + n) out.glyphs.resize(count + n);
  out.advances.resize(count + n);
  out.advance_offsets.resize(count + n);
  out.ascender_offsets.resize(count + n);
  if (out.cluster_map.size() < r.start + r.length) out.cluster_map.resize(r.start + r.length);
  for (size_t i = 0; i < n; ++i) {
    out.glyphs[count + i] = s.glyphs[i];
    float a = s.advances[i];
    if (r.gdi_placements && r.ppi > 0) a = std::round(a * r.ppi / 96) * 96 / r.ppi;
    out.advances[count + i] = r.no_visual ? 0 : a;
    out.advance_offsets[count + i] = s.advance_offsets[i];
    out.ascender_offsets[count + i] = s.ascender_offsets[i];
  }
  for (size_t c = 0; c < r.length; ++c) out.cluster_map[r.start + c] = s.cluster_map[c];
  return n;
}

}  // namespace d2d
