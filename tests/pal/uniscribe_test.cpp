// The Uniscribe stand-in: items by script and level, break attributes, shaping capacity and a
// script the font lacks, placement in whole pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pal/gdiplus/font.h"
#include "pal/uniscribe/script.h"

namespace {

namespace usp = pal::uniscribe;

TEST(uniscribe, items_by_script_and_level) {
  const std::u16string text = u"abc \u05D0\u05D1 12\n";
  std::vector<usp::script_item> items(text.size() + 1);
  usp::script_state state;
  int count = 0;
  ASSERT_EQ(usp::itemize(text.data(), int(text.size()), int(items.size()), nullptr, &state,
                         items.data(), &count), usp::s_ok);
  ASSERT_GE(count, 2);
  EXPECT_EQ(items[0].char_pos, 0);
  EXPECT_EQ(items[size_t(count)].char_pos, int(text.size()));
  bool hebrew_rtl = false;
  for (int k = 0; k < count; ++k) {
    const usp::script_item& it = items[size_t(k)];
    if (it.char_pos == 4) {
      hebrew_rtl = (it.a.word & usp::script_analysis::rtl) && it.a.level() == 1;
    }
    if (k > 0) {
      EXPECT_TRUE(it.a.word != items[size_t(k) - 1].a.word ||
                  it.a.level() != items[size_t(k) - 1].a.level());
    }
  }
  EXPECT_TRUE(hebrew_rtl);
  // Too few items for the text and the closing one.
  EXPECT_EQ(usp::itemize(text.data(), int(text.size()), 2, nullptr, &state, items.data(), &count),
            usp::e_outofmemory);
  EXPECT_EQ(usp::itemize(text.data(), 0, 4, nullptr, &state, items.data(), &count), usp::e_invalidarg);
}

TEST(uniscribe, break_attributes) {
  const std::u16string text = u"ab cd\ne\u0301";
  std::vector<usp::logical_attributes> a(text.size());
  ASSERT_EQ(usp::script_break(text.data(), int(text.size()), {}, a.data()), usp::s_ok);
  const struct {
    size_t at;
    uint8_t bits;
  } rows[] = {{0, 4 | 8}, {1, 4}, {2, 2 | 4}, {3, 1 | 4 | 8}, {5, 2 | 4}, {6, 1 | 4 | 8}, {7, 0}};
  for (const auto& r : rows) EXPECT_EQ(a[r.at].bits, r.bits) << r.at;
}

TEST(uniscribe, shaping_limits_and_placement) {
  tool::handle<pal::gdiplus::gdi_font> font = pal::gdiplus::gdi_font::create(-16, 400, false, "DejaVu Sans");
  ASSERT_TRUE(font);
  usp::script_cache cache;
  const std::u16string latin = u"Hello";
  std::vector<uint16_t> glyphs(8), clusters(latin.size());
  usp::script_analysis a;
  a.word = 25;  // Latin
  int count = 0;
  EXPECT_EQ(usp::shape(font, cache, latin.data(), 5, 3, a, glyphs.data(), clusters.data(), nullptr,
                       &count), usp::e_outofmemory);
  ASSERT_EQ(usp::shape(font, cache, latin.data(), 5, 8, a, glyphs.data(), clusters.data(), nullptr,
                       &count), usp::s_ok);
  ASSERT_EQ(count, 5);
  EXPECT_EQ(glyphs[0], font->glyph_index('H'));
  std::vector<int> advances(5);
  std::vector<usp::glyph_offset> offsets(5);
  ASSERT_EQ(usp::place(font, cache, glyphs.data(), 5, nullptr, a, advances.data(), offsets.data()),
            usp::s_ok);
  float hinted = 0;
  ASSERT_TRUE(font->face->gdi_advance(glyphs[0], 16, 96, hinted));
  EXPECT_EQ(advances[0], int(hinted));
  // A span of Han characters in a font without them.
  const std::u16string han = u"\u4E2D\u6587";
  a.word = 17;
  EXPECT_EQ(usp::shape(font, cache, han.data(), 2, 8, a, glyphs.data(), clusters.data(), nullptr,
                       &count), usp::usp_e_script_not_in_font);
}

}  // namespace
