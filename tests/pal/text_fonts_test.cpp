// The system font families over fontconfig and FreeType faces with their metric rules.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <thread>

#include "pal/gfx2d/font_factory.h"
#include "pal/text/code_range.h"
#include "pal/text/face.h"
#include "pal/text/font_set.h"

namespace {

pal::text::font_set& fonts() {
  static tool::handle<pal::text::font_set> s = pal::text::font_set::system();
  return *s;
}

FT_Library freetype() {
  static tool::handle<pal::gfx2d::font_factory> f = pal::gfx2d::font_factory::create();
  return f->library();
}

TEST(FontSet, FamiliesAreInstalledOnlyUnderTheirOwnNames) {
  struct {
    const char* name;
    bool installed;
  } cases[] = {{"DejaVu Sans", true},  {"dejavu sans", true}, {"Liberation Serif", true},
               {"Noto Sans CJK JP", true}, {"nosuchfont", false}, {"serif", false},
               {"Arial", false}, {"", false}};
  for (auto& c : cases) EXPECT_EQ(fonts().has_family(c.name), c.installed) << c.name;
}

TEST(FontSet, BestMatchResolvesGenericAndMissingNames) {
  EXPECT_EQ(fonts().best_family("serif"), "Liberation Serif");
  EXPECT_EQ(fonts().best_family("sans-serif"), "DejaVu Sans");
  EXPECT_EQ(fonts().best_family("monospace"), "DejaVu Sans Mono");
  EXPECT_FALSE(fonts().best_family("nosuchfont").empty());
}

TEST(FontSet, MissingNamesReachTheirMetricAliasesOnly) {
  // Strongly bound aliases of the configuration; an installed name, a generic name and a name
  // that only the defaults would answer have none.
  struct {
    const char* name;
    const char* alias;
  } cases[] = {{"Arial", "Liberation Sans"},   {"Times New Roman", "Liberation Serif"},
               {"courier new", "Liberation Mono"}, {"DejaVu Sans", ""},
               {"sans-serif", ""},                {"nosuchfont", ""},
               {"", ""}};
  for (auto& c : cases) EXPECT_EQ(fonts().alias_family(c.name), c.alias) << c.name;
  // Answered from the cache the second time.
  const size_t before = fonts().queries();
  EXPECT_EQ(fonts().alias_family("Arial"), "Liberation Sans");
  EXPECT_EQ(fonts().queries(), before);
}

TEST(FontSet, MatchPicksTheFaceByWeightAndSlant) {
  auto regular = fonts().match("DejaVu Sans", 400, false);
  auto bold = fonts().match("DejaVu Sans", 700, false);
  auto italic = fonts().match("Liberation Serif", 400, true);
  ASSERT_FALSE(regular.empty());
  ASSERT_FALSE(bold.empty());
  EXPECT_NE(regular.path, bold.path);
  EXPECT_EQ(bold.weight, 700);
  EXPECT_TRUE(italic.italic);
  EXPECT_TRUE(fonts().match("nosuchfont", 400, false).empty());
}

TEST(FontSet, CoverageAndFamiliesWithACharacter) {
  EXPECT_TRUE(fonts().family_has_char("DejaVu Sans", 400, false, 'A'));
  EXPECT_TRUE(fonts().family_has_char("DejaVu Sans", 400, false, 0x1F600));
  EXPECT_FALSE(fonts().family_has_char("DejaVu Sans", 400, false, 0x1F468));
  EXPECT_FALSE(fonts().family_has_char("Liberation Sans", 400, false, 0x76F4));
  EXPECT_FALSE(fonts().family_has_char("nosuchfont", 400, false, 'A'));
  EXPECT_EQ(fonts().family_with_char(0x1F468, ""), "Noto Color Emoji");
  EXPECT_NE(fonts().family_with_char(0x76F4, "ja").find("CJK"), std::string::npos);
  EXPECT_EQ(fonts().family_with_char(0x10FFFD, ""), "");
}

TEST(Face, MetricsFollowTheFontsOwnTables) {
  auto file = fonts().match("DejaVu Sans", 400, false);
  auto f = pal::text::face::open_file(freetype(), file.path, file.index);
  ASSERT_TRUE(f);
  const auto& m = f->metrics();
  EXPECT_EQ(m.units_per_em, 2048);
  EXPECT_GT(m.ascent, 0);
  EXPECT_GT(m.descent, 0);
  EXPECT_GT(m.x_height, 0);
  EXPECT_LT(m.x_height, m.ascent);
  EXPECT_EQ(f->family(), "DejaVu Sans");
  EXPECT_EQ(f->weight(), 400);
  EXPECT_NE(f->glyph_index('A'), 0);
  EXPECT_EQ(f->glyph_index(0x76F4), 0);

  float narrow = 0, wide = 0, gdi = 0;
  ASSERT_TRUE(f->design_advance(f->glyph_index('i'), 16, narrow));
  ASSERT_TRUE(f->design_advance(f->glyph_index('W'), 16, wide));
  EXPECT_LT(narrow, wide);
  // Hinted advances are whole device pixels: at 144 ppi, multiples of 96/144.
  ASSERT_TRUE(f->gdi_advance(f->glyph_index('W'), 16, 144, gdi));
  float device = gdi * 144 / 96;
  EXPECT_FLOAT_EQ(device, std::round(device));
  EXPECT_NEAR(gdi, wide, 1.0f);
  EXPECT_FALSE(f->design_advance(uint16_t(f->glyph_count()), 16, narrow));
  // Kept hinted advances answer by size: 16 px, 32 px, 16 px again.
  float big = 0, again = 0;
  ASSERT_TRUE(f->gdi_advance(f->glyph_index('W'), 32, 144, big));
  ASSERT_TRUE(f->gdi_advance(f->glyph_index('W'), 16, 144, again));
  EXPECT_NEAR(big, 2 * wide, 1.0f);
  EXPECT_EQ(again, gdi);
}

TEST(Face, AFaceOfBitmapsKeepsItsTablesMetrics) {
  // The colour emoji face has no outlines; its head, hhea and OS/2 tables still give the line
  // metrics in font units (2048 per em, ascent 1900, descent 500).
  auto file = fonts().match("Noto Color Emoji", 400, false);
  auto f = pal::text::face::open_file(freetype(), file.path, file.index);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->metrics().units_per_em, 2048);
  EXPECT_EQ(f->metrics().ascent, 1900);
  EXPECT_EQ(f->metrics().descent, 500);
}

TEST(Face, MemoryFacesOpenFontBytesAndRefuseGarbage) {
  auto file = fonts().match("DejaVu Sans", 400, false);
  std::ifstream in(file.path, std::ios::binary);
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::istreambuf_iterator<char>(in),
                                                      std::istreambuf_iterator<char>());
  auto from_file = pal::text::face::open_file(freetype(), file.path, file.index);
  auto from_memory = pal::text::face::open_memory(freetype(), bytes, 0);
  ASSERT_TRUE(from_memory);
  EXPECT_EQ(from_memory->glyph_count(), from_file->glyph_count());
  EXPECT_EQ(from_memory->metrics().ascent, from_file->metrics().ascent);

  auto garbage = std::make_shared<std::vector<uint8_t>>(256, uint8_t(0x5A));
  EXPECT_FALSE(pal::text::face::open_memory(freetype(), garbage, 0));
  EXPECT_FALSE(pal::text::face::open_memory(freetype(), nullptr, 0));
  EXPECT_FALSE(pal::text::face::open_memory(freetype(), bytes, 5));
  EXPECT_FALSE(pal::text::face::open_file(freetype(), "/nonexistent.ttf", 0));
}

TEST(Face, CoverageAgreesWithTheCharacterMap) {
  // Read once into pages of bits; every answer must match FreeType's own lookup.
  for (const char* family : {"DejaVu Sans", "Noto Sans CJK JP", "Noto Color Emoji"}) {
    auto file = fonts().match(family, 400, false);
    auto f = pal::text::face::open_file(freetype(), file.path, file.index);
    ASSERT_TRUE(f) << family;
    // Another thread may be the one that reads the coverage.
    std::thread other([&] { EXPECT_EQ(f->has_char('A'), f->glyph_index('A') != 0); });
    size_t mapped = 0;
    for (uint32_t c = 0; c < 0x20000; c += (c < 0x3000 ? 1 : 7)) {
      bool has = f->glyph_index(c) != 0;
      mapped += has;
      ASSERT_EQ(f->has_char(c), has) << family << " " << c;
    }
    other.join();
    EXPECT_GT(mapped, 100u) << family;
    EXPECT_FALSE(f->has_char(0x110000));
    EXPECT_FALSE(f->has_char(0xFFFFFFFFu));
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    f->unicode_ranges(ranges);
    ASSERT_FALSE(ranges.empty());
    EXPECT_TRUE(f->has_char(ranges.front().first));
    EXPECT_TRUE(f->has_char(ranges.back().second));
    if (ranges.size() > 1) {
      EXPECT_FALSE(f->has_char(ranges.front().second + 1));  // ranges are whole
    }
  }
}

TEST(CodeRanges, BitsMergeAcrossWordsAndPages) {
  std::vector<pal::text::code_range> r;
  const uint64_t page0[4] = {uint64_t(1) << 63 | 0b101, 1, 0, uint64_t(1) << 63};
  const uint32_t page1[8] = {0b11, 0, 0, 0, 0, 0, 0, 1u << 31};
  pal::text::append_ranges(r, 0, page0, 4);
  pal::text::append_ranges(r, 256, page1, 8);  // 256 follows 255: one range
  const std::vector<pal::text::code_range> expect = {{0, 0}, {2, 2}, {63, 64}, {255, 257}, {511, 511}};
  EXPECT_EQ(r, expect);
}

}  // namespace
