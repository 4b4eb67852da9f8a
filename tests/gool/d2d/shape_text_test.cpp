// Shaping whole paragraphs into their text flow: glyph starts and counts per run, inline
// elements, the cluster map of right-to-left runs, array sizes and the justified copy.
#include "gool/d2d/shape_text.h"

#include <gtest/gtest.h>

#include <string>

#include <unicode/uscript.h>

#include "tests/gool/d2d/shape_fixture.h"

using shape_test::flow_of;
using shape_test::font_of;

namespace {

constexpr uint16_t no_visual = html::tflow::text_span::no_visual;

TEST(ShapeText, OneInlineImageIsOneGlyphZeroAsWideAsTheImage) {
  tool::handle<html::style> image(new html::style);
  html::tflow::run_records view;
  view.by_key[image.ptr()].inline_advance = 37.5f;
  auto flow = flow_of(std::u16string(1, u'\0'), {{0, 1, 0, 0, nullptr}});
  flow->spans[0].style = image;
  d2d::shape_text(view, *flow);
  ASSERT_EQ(flow->glyph_indices.size(), 1u);
  EXPECT_EQ(flow->glyph_indices[0], 0);
  EXPECT_EQ(flow->advances[0], 37.5f);
  EXPECT_EQ(flow->line_advances[0], 37.5f);
  EXPECT_EQ(flow->spans[0].first_glyph, 0);
  EXPECT_EQ(flow->spans[0].glyph_count, 1);
}

TEST(ShapeText, RunsTakeConsecutiveGlyphStarts) {
  d2d::font& latin = font_of(u"DejaVu Sans");
  tool::handle<html::style> image(new html::style);
  html::tflow::run_records view;
  view.by_key[image.ptr()].inline_advance = 20;
  // Text, an inline element, a line feed without visuals, a run without a font, text again.
  std::u16string text = u"ab";
  text += u'\0';
  text += u"\nxyzcd";
  auto flow = flow_of(text, {{0, 2, USCRIPT_LATIN, 0, &latin},
                             {2, 1, 0, 0, nullptr},
                             {3, 1, uint16_t(USCRIPT_COMMON | no_visual), 0, &latin},
                             {4, 3, USCRIPT_LATIN, 0, nullptr},
                             {7, 2, USCRIPT_LATIN, 0, &latin}});
  flow->spans[1].style = image;
  d2d::shape_text(view, *flow);
  const int expect[][2] = {{0, 2}, {2, 1}, {3, 1}, {4, 0}, {4, 2}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(flow->spans[i].first_glyph, expect[i][0]) << "run " << i;
    EXPECT_EQ(flow->spans[i].glyph_count, expect[i][1]) << "run " << i;
  }
  // Trimmed to the glyphs made; the justified advances are a copy of their own.
  ASSERT_EQ(flow->glyph_indices.size(), 6u);
  ASSERT_EQ(flow->advances.size(), 6u);
  ASSERT_EQ(flow->glyph_offsets.size(), 6u);
  ASSERT_EQ(flow->cluster_map.size(), text.size());
  EXPECT_EQ(flow->advances[2], 20);
  EXPECT_EQ(flow->advances[3], 0);  // no visuals
  EXPECT_EQ(flow->glyph_indices[4], latin.glyph_index('c'));
  EXPECT_EQ(flow->cluster_map[8], 1);
  flow->line_advances[0] += 5;
  EXPECT_NE(flow->line_advances[0], flow->advances[0]);
}

TEST(ShapeText, ArabicClusterMapIsPerCharacterInLogicalOrder) {
  d2d::font& latin = font_of(u"DejaVu Sans");
  d2d::font& arabic = font_of(u"Noto Sans Arabic");
  // "ab " then an Arabic word whose lam and alef form one ligature.
  std::u16string word = u"\u0633\u0644\u0627\u0645";
  auto flow = flow_of(u"ab " + word, {{0, 3, USCRIPT_LATIN, 0, &latin},
                                      {3, 4, USCRIPT_ARABIC, 1, &arabic}});
  html::tflow::run_records view;
  d2d::shape_text(view, *flow);
  const html::tflow::text_span& r = flow->spans[1];
  ASSERT_EQ(r.first_glyph, 3);
  ASSERT_EQ(r.glyph_count, 3);
  // Relative to the run's first glyph; the ligature's two characters share a glyph.
  const uint16_t expect[] = {0, 1, 1, 2};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(flow->cluster_map[size_t(3 + c)], expect[c]) << c;
  // The first glyph is the first character's (the initial seen), the last the last one's (meem,
  // alone after the lam-alef, which does not join forward).
  auto seen_meem = flow_of(u"\u0633\u0645 \u0645", {{0, 4, USCRIPT_ARABIC, 1, &arabic}});
  d2d::shape_text(view, *seen_meem);
  ASSERT_EQ(seen_meem->glyph_indices.size(), 4u);
  EXPECT_EQ(flow->glyph_indices[3], seen_meem->glyph_indices[0]);
  EXPECT_EQ(flow->glyph_indices[5], seen_meem->glyph_indices[3]);
  EXPECT_NE(flow->glyph_indices[5], seen_meem->glyph_indices[1]);  // not the final form
}

TEST(ShapeText, StyleWordsReachTheShaper) {
  d2d::font& f = font_of(u"DejaVu Sans", 13);
  tool::handle<html::style> plain(new html::style), styled(new html::style);
  html::tflow::run_records view;
  view.ppi = 120;
  view.by_key[styled.ptr()].style.ligatures = 1;  // no-common-ligatures
  view.by_key[styled.ptr()].style.rendering_mode = 1;
  auto flow = flow_of(u"office office", {{0, 7, USCRIPT_LATIN, 0, &f}, {7, 6, USCRIPT_LATIN, 0, &f}});
  flow->spans[0].style = plain;
  flow->spans[1].style = styled;
  d2d::shape_text(view, *flow);
  EXPECT_LT(flow->spans[0].glyph_count, 7);  // "ffi" joined
  EXPECT_EQ(flow->spans[1].glyph_count, 6);
  bool fractional = false;
  for (int i = 0; i < flow->spans[0].glyph_count; ++i) {
    float device = flow->advances[size_t(i)] * 120 / 96;
    fractional |= std::abs(device - std::round(device)) > 1e-3;
  }
  EXPECT_TRUE(fractional);  // natural placements keep fractions
  for (int i = 0; i < 6; ++i) {
    float device = flow->advances[size_t(flow->spans[1].first_glyph + i)] * 120 / 96;
    EXPECT_NEAR(device, std::round(device), 1e-4) << i;  // whole pixels at the view's ppi
  }
}

TEST(ShapeText, ARunGrowsArraysThatAreTooSmall) {
  d2d::font& bengali = font_of(u"Noto Sans Bengali");
  // Each syllable's two-part vowel sign makes three glyphs of two characters.
  std::u16string text;
  for (int i = 0; i < 30; ++i) text += u"\u0995\u09CB";
  auto flow = flow_of(text, {{0, int32_t(text.size()), USCRIPT_BENGALI, 0, &bengali}});
  html::tflow::run_records view;
  size_t count = 5;  // as though glyphs came before, with no room left
  ASSERT_TRUE(d2d::shape_run(view, *flow, 0, count));
  const html::tflow::text_span& r = flow->spans[0];
  EXPECT_EQ(r.first_glyph, 5);
  EXPECT_GT(r.glyph_count, int32_t(text.size()));
  EXPECT_EQ(count, size_t(5 + r.glyph_count));
  EXPECT_GE(flow->glyph_indices.size(), count);
  EXPECT_EQ(flow->advances.size(), count);
  EXPECT_EQ(flow->glyph_offsets.size(), count);
  EXPECT_NE(flow->glyph_indices[count - 1], 0);
}

TEST(ShapeText, EmptyTextAndBadRunsChangeNothingElse) {
  html::tflow::run_records view;
  auto empty = flow_of(u"", {});
  empty->advances.push(3);
  d2d::shape_text(view, *empty);
  EXPECT_EQ(empty->advances.size(), 1u);  // nothing shaped, nothing touched
  d2d::font& f = font_of(u"DejaVu Sans");
  auto flow = flow_of(u"abc", {{1, 9, USCRIPT_LATIN, 0, &f}, {-1, 2, USCRIPT_LATIN, 0, &f},
                               {0, 3, USCRIPT_LATIN, 0, &f}});
  d2d::shape_text(view, *flow);
  EXPECT_EQ(flow->spans[0].glyph_count, 0);
  EXPECT_EQ(flow->spans[1].glyph_count, 0);
  EXPECT_EQ(flow->spans[2].first_glyph, 0);
  EXPECT_EQ(flow->spans[2].glyph_count, 3);
  size_t count = 0;
  EXPECT_FALSE(d2d::shape_run(view, *flow, 7, count));
  EXPECT_EQ(count, 0u);
}

}  // namespace

namespace {

// Past 65,535 glyphs in one span the cluster map still names each character's own glyph.
TEST(ShapeText, ClusterMapOfAVeryLongSpanKeepsExactIndices) {
  d2d::font& latin = font_of(u"DejaVu Sans");
  html::tflow::run_records view;
  std::u16string text(70000, u'x');
  auto flow = flow_of(text, {{0, 70000, USCRIPT_LATIN, 0, &latin}});
  d2d::shape_text(view, *flow);
  ASSERT_EQ(flow->spans[0].glyph_count, 70000);
  ASSERT_EQ(flow->cluster_map.size(), 70000u);
  for (uint32_t c : {0u, 65535u, 65536u, 69999u}) EXPECT_EQ(flow->cluster_map[c], c);
}

}  // namespace
