// A glyph run for tests: one face's glyphs for a string, one glyph per character, with design
// advances (none for a face of bitmaps alone).
#pragma once

#include <string>
#include <vector>

#include "pal/gfx2d/glyph_run.h"
#include "pal/text/face.h"

namespace pal_test {

struct test_run {
  tool::handle<pal::text::face> text_face;
  tool::handle<pal::gfx2d::glyph_face> face;
  std::vector<uint16_t> glyphs;
  std::vector<float> advances;
  pal::gfx2d::glyph_run run;

  test_run(tool::handle<pal::text::face> f, const std::u32string& s, float size, bool rtl = false)
      : text_face(f) {
    if (!text_face) return;
    face = pal::gfx2d::glyph_face::of(*text_face);
    for (char32_t c : s) {
      glyphs.push_back(text_face->glyph_index(c));
      float a = 0;
      text_face->design_advance(glyphs.back(), size, a);
      advances.push_back(a);
    }
    run.face = face;
    run.em_size = size;
    run.count = uint32_t(glyphs.size());
    run.indices = glyphs.data();
    run.advances = advances.data();
    run.bidi_level = rtl ? 1 : 0;
  }
};

}  // namespace pal_test
