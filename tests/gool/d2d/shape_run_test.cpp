// Shaping one stretch into glyph arrays: features, the replacement glyph, no-visual runs,
// whole-pixel placements, growth of the index array.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <unicode/uscript.h>

#include "gool/d2d/shape_run.h"
#include "tests/gool/d2d/shape_fixture.h"

using shape_test::flow_of;
using shape_test::font_of;

namespace {

std::string features_text(uint32_t lig, int caps) {
  bool passed = false;
  std::string out;
  for (const auto& f : d2d::run_features(lig, caps, passed))
    out += std::string(f.tag, 4) + "=" + std::to_string(f.value) + " ";
  return out + (passed ? "passed" : "not passed");
}

TEST(RunFeatures, LigatureWordAndCapsCodes) {
  struct {
    uint32_t lig;
    int caps;
    const char* expect;
  } cases[] = {
      {0, 0, "not passed"},
      {0, 2, "smcp=1 c2sc=1 passed"},
      {2, 0, "liga=1 clig=1 dlig=0 hlig=1 calt=1 passed"},
      {0b0101, 4, "liga=0 clig=0 dlig=1 hlig=0 calt=1 pcap=1 c2pc=1 passed"},
      {255, 6, "liga=0 clig=0 dlig=0 hlig=0 calt=0 titl=1 passed"},
      {0, 9, "passed"},  // a caps code that adds nothing still passes the set
  };
  for (auto& c : cases) EXPECT_EQ(features_text(c.lig, c.caps), c.expect) << c.lig << " " << c.caps;
}

TEST(ReserveGlyphs, GrowsOnlyWhenTheRunNeedsMore) {
  struct {
    size_t size, count, needed, expect;
  } cases[] = {
      {40, 10, 30, 40},   // exactly enough
      {40, 10, 31, 72},   // 10 + 31 * 3/2 + 16
      {0, 0, 1, 17},
      {5, 9, 2, 28},      // count past the size
  };
  for (auto& c : cases) {
    html::tflow::text_flow f;
    f.glyph_indices.size(ptrdiff_t(c.size));
    d2d::reserve_glyphs(f, c.count, c.needed);
    EXPECT_EQ(f.glyph_indices.size(), c.expect) << c.size << " " << c.count << " " << c.needed;
  }
}

TEST(ShapeGlyphs, OnlyMissingGlyphsShowTheReplacementGlyph) {
  d2d::font& f = font_of(u"DejaVu Sans");
  uint16_t replacement = f.glyph_index(0xFFFD);
  ASSERT_NE(replacement, 0);
  float advance = 0;
  ASSERT_TRUE(f.face()->design_advance(replacement, f.size, advance));
  // DejaVu Sans has no Han and nothing at U+1F10D; the letters around them keep their glyphs.
  auto flow = flow_of(u"x\u76F4\u76F4ab\U0001F10Dc", {});
  d2d::run_shape r;
  r.start = 1;
  r.length = flow->text.size() - 1;
  r.script = USCRIPT_LATIN;
  ASSERT_EQ(d2d::shape_glyphs(f, r, 0, *flow), 6u);
  const char32_t shown[] = {0, 0, 'a', 'b', 0, 'c'};  // 0: the replacement
  for (size_t i = 0; i < 6; ++i) {
    if (shown[i] == 0) {
      EXPECT_EQ(flow->glyph_indices[i], replacement) << i;
      EXPECT_FLOAT_EQ(flow->advances[i], advance) << i;  // placed by the glyph shown
    } else {
      EXPECT_EQ(flow->glyph_indices[i], f.glyph_index(shown[i])) << i;
    }
  }
  // A control (below 33) keeps the missing glyph; the Han after it is replaced.
  auto control = flow_of(u"\u0001\u76F4", {});
  r.start = 0;
  r.length = 2;
  ASSERT_EQ(d2d::shape_glyphs(f, r, 0, *control), 2u);
  EXPECT_EQ(control->glyph_indices[0], 0);
  EXPECT_EQ(control->glyph_indices[1], replacement);
}

TEST(ShapeGlyphs, AppendsAtTheCountWithPlacementsAndNoVisualRuns) {
  d2d::font& f = font_of(u"DejaVu Sans", 13);
  auto flow = flow_of(u"ab\ncd AV", {});
  d2d::run_shape r;
  r.length = 2;
  r.script = USCRIPT_LATIN;
  ASSERT_EQ(d2d::shape_glyphs(f, r, 0, *flow), 2u);
  EXPECT_GT(flow->advances[0], 0);
  r.start = 2;
  r.length = 1;
  r.no_visual = true;
  ASSERT_EQ(d2d::shape_glyphs(f, r, 2, *flow), 1u);
  EXPECT_EQ(flow->advances[2], 0);
  // Whole device pixels at 120 ppi.
  r.start = 3;
  r.length = 5;
  r.no_visual = false;
  r.gdi_placements = true;
  r.ppi = 120;
  ASSERT_EQ(d2d::shape_glyphs(f, r, 3, *flow), 5u);
  for (size_t i = 3; i < 8; ++i) {
    float device = flow->advances[i] * 120 / 96;
    EXPECT_NEAR(device, std::round(device), 1e-4) << i;
  }
  EXPECT_EQ(flow->cluster_map[4], 1);  // relative to the stretch's first glyph
  r.length = 9;                        // past the text
  EXPECT_EQ(d2d::shape_glyphs(f, r, 8, *flow), 0u);
}

}  // namespace
