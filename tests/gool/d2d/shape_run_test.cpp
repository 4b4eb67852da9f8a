// Shaping runs into glyph arrays: features, the replacement glyph, no-visual runs, placements.
#include <gtest/gtest.h>

#include <string>

#include <unicode/uscript.h>

#include "gool/d2d/application.h"
#include "gool/d2d/shape_run.h"

namespace {

d2d::application& app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return *a;
}

const d2d::font& font_of(const char16_t* family) {
  static std::vector<tool::handle<gool::font>> keep;
  keep.push_back(app().create_font(family, 16, 400, false, true));
  return *static_cast<d2d::font*>(keep.back().ptr());
}

TEST(RunFeatures, LigatureWordAndCapsCodes) {
  bool passed = false;
  auto f = d2d::run_features(0b0101, 2, passed);
  ASSERT_EQ(f.size(), 7u);
  EXPECT_TRUE(passed);
  EXPECT_EQ(std::string(f[0].tag, 4), "liga");
  EXPECT_EQ(f[0].value, 0u);
  EXPECT_EQ(f[2].value, 1u);  // dlig on: bit 1 clear
  EXPECT_EQ(f[3].value, 0u);  // hlig off
  EXPECT_EQ(std::string(f[6].tag, 4), "c2sc");
  // A caps code that adds nothing still passes the set.
  EXPECT_TRUE(d2d::run_features(0, 9, passed).empty());
  EXPECT_TRUE(passed);
  d2d::run_features(0, 0, passed);
  EXPECT_FALSE(passed);
}

TEST(ShapeGlyphs, MissingFirstGlyphShowsTheReplacementGlyph) {
  const d2d::font& f = font_of(u"DejaVu Sans");
  ASSERT_NE(f.glyph_index(0xFFFD), 0);
  std::u16string s = u"a\u76F4\u76F4";  // DejaVu Sans has no Han
  d2d::glyph_arrays out;
  d2d::run_shape r;
  r.start = 1;
  r.length = 2;
  r.script = USCRIPT_HAN;
  size_t n = d2d::shape_glyphs(f, s.data(), s.size(), r, 0, out);
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(out.glyphs[0], f.glyph_index(0xFFFD));
  EXPECT_EQ(out.glyphs[1], f.glyph_index(0xFFFD));
  // A font without that glyph leaves 0.
  const d2d::font& arabic = font_of(u"Noto Sans Arabic");
  if (arabic.glyph_index(0xFFFD) == 0) {
    d2d::shape_glyphs(arabic, s.data(), s.size(), r, 0, out);
    EXPECT_EQ(out.glyphs[0], 0);
  }
}

TEST(ShapeGlyphs, AppendsAtTheCountWithPlacementsAndNoVisualRuns) {
  const d2d::font& f = font_of(u"DejaVu Sans");
  // One shaper per font, kept.
  ASSERT_TRUE(f.shaper());
  EXPECT_EQ(f.shaper().ptr(), f.shaper().ptr());
  std::u16string s = u"ab\ncd";
  d2d::glyph_arrays out;
  d2d::run_shape r;
  r.length = 2;
  r.script = USCRIPT_LATIN;
  ASSERT_EQ(d2d::shape_glyphs(f, s.data(), s.size(), r, 0, out), 2u);
  float natural = out.advances[0];
  r.start = 2;
  r.length = 1;
  r.no_visual = true;
  ASSERT_EQ(d2d::shape_glyphs(f, s.data(), s.size(), r, 2, out), 1u);
  EXPECT_EQ(out.advances[2], 0);
  r.start = 3;
  r.length = 2;
  r.no_visual = false;
  r.gdi_placements = true;
  r.ppi = 96;
  ASSERT_EQ(d2d::shape_glyphs(f, s.data(), s.size(), r, 3, out), 2u);
  EXPECT_EQ(out.advances[3], std::round(out.advances[3]));
  EXPECT_EQ(out.cluster_map[4], 1);  // relative to the run's first glyph
  EXPECT_GT(natural, 0);
  r.length = 9;  // past the text
  EXPECT_EQ(d2d::shape_glyphs(f, s.data(), s.size(), r, 5, out), 0u);
}

}  // namespace
