// Shaping one stretch of a paragraph into the text flow's glyph arrays.
#include "gool/d2d/shape_run.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

void reserve_glyphs(html::tflow::text_flow& flow, size_t count, size_t needed) {
  size_t size = flow.glyph_indices.size();
  size_t room = size > count ? size - count : 0;
  if (room >= needed) return;
  flow.glyph_indices.size(ptrdiff_t(count + needed * 3 / 2 + 16));
}

namespace {

// Whole device pixels at ppi, in the caller's units.
float snapped(float v, float ppi) { return std::round(v * ppi / 96) * 96 / ppi; }

}  // namespace

size_t shape_glyphs(const font& f, const run_shape& r, size_t count, html::tflow::text_flow& flow) {
  const char16_t* text = flow.text.head();
  size_t text_length = flow.text.size();
  if (!f.face() || !text || r.start > text_length || r.length > text_length - r.start ||
      r.length == 0)
    return 0;
  tool::handle<pal::text::shaper> sh = f.shaper();
  if (!sh) return 0;
  thread_local pal::text::shaped_run s;
  if (!sh->shape(text, text_length, r.start, r.length, r.rtl, r.script, r.language, r.features,
                 f.size, s))
    return 0;
  size_t n = s.glyphs.size();
  if (n == 0) return 0;
  reserve_glyphs(flow, count, n);
  // A glyph the face lacks (0) under a visible character becomes the replacement character's
  // glyph (0 when the face has none either), placed by its own advance; the glyphs around it stay.
  if (std::find(s.glyphs.begin(), s.glyphs.end(), uint16_t(0)) != s.glyphs.end()) {
    // The first character of each glyph's cluster (a glyph no character maps to keeps the one
    // before it).
    std::vector<int32_t> owner(n, -1);
    for (size_t c = 0; c < r.length; ++c) {
      size_t g = s.cluster_map[c];
      if (g < n && owner[g] < 0) owner[g] = int32_t(c);
    }
    for (size_t i = 1; i < n; ++i)
      if (owner[i] < 0) owner[i] = owner[i - 1];
    uint16_t replacement = 0;
    float advance = 0;
    bool looked = false;
    for (size_t i = 0; i < n; ++i) {
      if (s.glyphs[i] != 0 || owner[i] < 0 || text[r.start + size_t(owner[i])] < 33) continue;
      if (!looked) {
        looked = true;
        replacement = f.glyph_index(0xFFFD);
        if (!f.face()->design_advance(replacement, f.size, advance)) advance = 0;
      }
      s.glyphs[i] = replacement;
      s.advances[i] = advance;
      s.advance_offsets[i] = s.ascender_offsets[i] = 0;
    }
  }
  if (flow.advances.size() < count + n) flow.advances.size(ptrdiff_t(count + n));
  if (flow.glyph_offsets.size() < count + n) flow.glyph_offsets.size(ptrdiff_t(count + n));
  if (flow.cluster_map.size() < r.start + r.length) flow.cluster_map.size(ptrdiff_t(r.start + r.length));
  uint16_t* glyphs = flow.glyph_indices.head() + count;
  float* advances = flow.advances.head() + count;
  html::tflow::glyph_offset* offsets = flow.glyph_offsets.head() + count;
  bool whole_pixels = r.gdi_placements && r.ppi > 0;
  for (size_t i = 0; i < n; ++i) {
    glyphs[i] = s.glyphs[i];
    float a = s.advances[i];
    html::tflow::glyph_offset o{s.advance_offsets[i], s.ascender_offsets[i]};
    if (whole_pixels) {
      // The hinted advance, plus what shaping moved the glyph by (kerning, marks), both in whole
      // device pixels.
      float design = 0, hinted = 0;
      if (f.face()->design_advance(s.glyphs[i], f.size, design) &&
          f.face()->gdi_advance(s.glyphs[i], f.size, r.ppi, hinted))
        a = hinted + snapped(a - design, r.ppi);
      else
        a = snapped(a, r.ppi);
      o.advance_offset = snapped(o.advance_offset, r.ppi);
      o.ascender_offset = snapped(o.ascender_offset, r.ppi);
    }
    advances[i] = r.no_visual ? 0 : a;
    offsets[i] = o;
  }
  uint32_t* clusters = flow.cluster_map.head() + r.start;
  for (size_t c = 0; c < r.length; ++c) clusters[c] = s.cluster_map[c];
  return n;
}

}  // namespace d2d
