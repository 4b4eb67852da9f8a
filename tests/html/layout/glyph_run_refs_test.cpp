// Glyph runs hold counted references: copies take their own, destruction gives them back in
// reverse order, and destroying a range of runs releases each of them.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "html/layout/text_flow.h"
#include "tests/html/layout/counted.h"

using html::tflow::glyph_run;
using layout_test::counted_font;
using layout_test::counted_style;

TEST(GlyphRunRefs, CopyTakesReferencesAndDestructionReleasesInReverseOrder) {
  std::vector<std::string> log;
  tool::handle<counted_font> font(new counted_font);
  tool::handle<counted_style> style(new counted_style);
  font->name = "font";
  style->name = "style";
  {
    glyph_run a;
    a.font = font.ptr();
    a.style = style.ptr();
    a.glyph_count = 3;
    {
      glyph_run b(a);
      EXPECT_EQ(font->refs(), 3);
      EXPECT_EQ(style->refs(), 3);
      EXPECT_EQ(b.glyph_count, 3);
      glyph_run c;
      c = b;
      EXPECT_EQ(font->refs(), 4);
    }
    EXPECT_EQ(font->refs(), 2);
    EXPECT_EQ(style->refs(), 2);
    font->log = style->log = &log;
  }
  EXPECT_EQ((std::vector<std::string>{"font", "style"}), log);
  font->log = style->log = nullptr;
  EXPECT_EQ(font->refs(), 1);
  EXPECT_EQ(style->refs(), 1);
}

TEST(GlyphRunRefs, DestroyGlyphRunsReleasesEveryRunOfTheRange) {
  tool::handle<counted_font> font(new counted_font);
  alignas(glyph_run) unsigned char raw[3 * sizeof(glyph_run)];
  auto* runs = reinterpret_cast<glyph_run*>(raw);
  for (int k = 0; k < 3; ++k) (new (runs + k) glyph_run())->font = font.ptr();
  EXPECT_EQ(font->refs(), 4);
  html::tflow::destroy_glyph_runs(runs + 1, 2);
  EXPECT_EQ(font->refs(), 2);
  html::tflow::destroy_glyph_runs(runs, 1);
  EXPECT_EQ(font->refs(), 1);
}
