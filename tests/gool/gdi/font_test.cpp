// GDI+ fonts: pooled identity, the GDI height, metrics from the face's own tables, coverage, the
// strip and re-realisation, family resolution, memory families and the per-character fallback.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

#include "gool/gdi/application.h"
#include "gool/gdi/font.h"
#include "gool/gdi/font_families.h"

namespace {

tool::handle<gdi::application> app() {
  static tool::handle<gdi::application> a = gdi::create_application();
  return a;
}

std::string family_of(gool::font* f) {
  auto* g = static_cast<gdi::font*>(f);
  return g && g->hfont ? g->hfont->family : std::string();
}

TEST(gdi_font, pooled_identity) {
  auto a = app()->create_font(u"Liberation Sans", 12, 400, false, true);
  auto b = app()->create_font(u"Liberation Sans", 12, 400, false, true);
  auto c = app()->create_font(u"Liberation Sans", 12.5f, 400, false, true);
  auto d = app()->create_font(u"liberation sans", 12, 400, false, true);
  EXPECT_EQ(a.ptr(), b.ptr());
  EXPECT_NE(a.ptr(), c.ptr());
  EXPECT_NE(a.ptr(), d.ptr());  // identity is case-sensitive
  EXPECT_EQ(family_of(a), family_of(d));
}

TEST(gdi_font, gdi_height) {
  const struct {
    float size;
    int height;
  } rows[] = {{12.5f, -13}, {12.49f, -12}, {0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
              {1e30f, -16384}};
  for (const auto& r : rows) EXPECT_EQ(gdi::font::gdi_height(r.size), r.height) << r.size;
}

// The metrics follow the face's OS/2 and hhea values at the em size.
TEST(gdi_font, metrics_from_the_tables) {
  auto f = app()->create_font(u"DejaVu Sans", 16, 400, false, true);
  auto* g = static_cast<gdi::font*>(f.ptr());
  ASSERT_TRUE(g && g->hfont && g->hfont->face);
  FT_Face ft = g->hfont->face->ft();
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
  ASSERT_TRUE(os2 && hhea);
  const float scale = 16.0f / float(ft->units_per_EM);
  const int win = os2->usWinAscent + os2->usWinDescent;
  const int gap = std::max(0, hhea->Line_Gap - (win - (hhea->Ascender - hhea->Descender)));
  const int line = int(std::ceil(float(win + gap) * scale));
  EXPECT_FLOAT_EQ(g->em_scale, scale);
  EXPECT_EQ(g->ascent, int(std::floor(os2->usWinAscent * scale)));
  EXPECT_EQ(g->descent, line - g->ascent);
  EXPECT_EQ(g->x_height, line / 2);
  int asc = -1, desc = -1, xh = -1;
  g->metrics(asc, desc, xh, 40);  // the size is ignored
  EXPECT_EQ(asc, g->ascent);
  float w = -1, h = -1;
  EXPECT_FALSE(g->glyph_metrics(g->glyph_index('A'), 16, w, h));
  EXPECT_EQ(w, -1.0f);
}

TEST(gdi_font, coverage) {
  auto f = app()->create_font(u"DejaVu Sans", 12, 400, false, true);
  EXPECT_TRUE(f->has_glyph('A'));
  EXPECT_TRUE(f->has_glyph(0x7E));
  EXPECT_NE(f->glyph_index('A'), 0);
  EXPECT_FALSE(f->has_glyph(0x4E2D));
  EXPECT_EQ(f->glyph_index(0x4E2D), 0);
  // Nothing above U+FFFF, even in a face that maps it.
  auto emoji = app()->create_font(u"Noto Color Emoji", 12, 400, false, true);
  EXPECT_EQ(family_of(emoji), "Noto Color Emoji");
  EXPECT_FALSE(emoji->has_glyph(0x1F600));
  // A font never realised covers nothing.
  gdi::font bare(u"DejaVu Sans", 400, false, 12);
  EXPECT_FALSE(bare.has_glyph('A'));
}

TEST(gdi_font, strip_then_realise_again) {
  auto f = app()->create_font(u"Liberation Serif", 14, 700, true, true);
  auto* g = static_cast<gdi::font*>(f.ptr());
  const int ascent = g->ascent;
  ASSERT_TRUE(g->realized());
  app()->release_font_objects();
  EXPECT_FALSE(g->realized());
  EXPECT_TRUE(app()->realize_font(g));
  EXPECT_TRUE(g->realized());
  EXPECT_EQ(g->ascent, ascent);
  EXPECT_EQ(g->hfont->weight, 700);
  EXPECT_TRUE(g->hfont->italic);
  // The pool was emptied: the same request makes a new font.
  EXPECT_NE(app()->create_font(u"Liberation Serif", 14, 700, true, true).ptr(), g);
}

TEST(gdi_font, family_resolution) {
  const tool::wstring fallback = gool::default_font_family(app());
  EXPECT_EQ(fallback, tool::wstring(u"DejaVu Sans"));
  const struct {
    const char16_t* list;
    const char16_t* answer;
  } rows[] = {{u"No Such Family, serif", u"Liberation Serif"},
              {u"sans-serif", u"DejaVu Sans"},
              {u"monospace", u"DejaVu Sans Mono"},
              {u"System-UI", u"DejaVu Sans"},
              {u"  Liberation Sans ;Verdana", u"Liberation Sans"},
              {u"liberation mono", u"liberation mono"},
              {u"No Such Family", u"DejaVu Sans"},
              {u"Arial", u"Liberation Sans"},
              {u"Times New Roman, sans-serif", u"Liberation Serif"},
              {u"", u"DejaVu Sans"}};
  for (const auto& r : rows)
    EXPECT_EQ(app()->resolve_family_name(r.list), tool::wstring(r.answer))
        << tool::string(tool::wstring(r.list)).c_str();
}

TEST(gdi_font, memory_families_register_once) {
  std::ifstream in(std::string(LX_SOURCE_DIR) + "/tests/fixtures/fonts/serif_bold_italic_subset.ttf",
                   std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  const tool::bytes data(bytes.data(), bytes.size());
  EXPECT_FALSE(gdi::has_memory_family(u"gdi memory serif"));
  EXPECT_TRUE(app()->add_memory_font(u"GDI Memory Serif", 700, true, data));
  EXPECT_TRUE(gdi::has_memory_family(u"gdi memory serif"));
  EXPECT_FALSE(gdi::add_memory_family(u"gdi memory SERIF"));  // already there
  EXPECT_TRUE(app()->add_memory_font(u"gdi memory serif", 400, false, data));
  EXPECT_TRUE(gdi::family_exists(u"GDI MEMORY SERIF"));
  auto f = app()->create_font(u"GDI Memory Serif", 20, 400, false, true);
  auto* g = static_cast<gdi::font*>(f.ptr());
  ASSERT_TRUE(g->hfont);
  EXPECT_TRUE(g->hfont->from_memory);
  const uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(app()->add_memory_font(u"GDI Junk", 400, false, tool::bytes(junk, 5)));
  EXPECT_FALSE(gdi::family_exists(u"GDI Junk"));
}

TEST(gdi_font, fallback) {
  auto base = app()->create_font(u"DejaVu Sans", 12, 400, false, true);
  const struct {
    uint32_t ch;
    const char16_t* family;
    const char16_t* language;
    const char* expected;
  } rows[] = {{0x4E2D, u"sans-serif", u"zh-TW", "Noto Sans CJK TC"},
              {0x4E2D, u"sans-serif", u"ja", "Noto Sans CJK JP"},
              {0x0627, u"", u"en", "Noto Sans Arabic"},
              {'A', u"Liberation Mono", u"en", "Liberation Mono"},
              {0x4E2D, u"Liberation Mono", u"zh-hant", "Noto Sans CJK TC"}};
  for (const auto& r : rows) {
    tool::handle<gool::font> out;
    EXPECT_TRUE(app()->find_fallback_font(out, r.family, base, r.language, 0, r.ch)) << r.ch;
    ASSERT_TRUE(out) << r.ch;
    EXPECT_EQ(family_of(out), r.expected) << std::hex << r.ch;
    EXPECT_TRUE(out->has_glyph(r.ch)) << r.ch;
  }
  // A character no font has ends at the last resort: the base font after linking failed.
  tool::handle<gool::font> out;
  EXPECT_TRUE(app()->find_fallback_font(out, u"serif", base, u"en", 0, 0xE000));
  EXPECT_TRUE(out);
}

}  // namespace
