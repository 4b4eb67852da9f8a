// Text decorations: the bands and their order, the thickness rule, the line styles and colours of
// the decoration painter, one continuous wave over adjacent runs, the ancestors' decorations of a
// run, and the separator the path ellipsis cuts at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/image.h"
#include "html/paint/text_decorations.h"
#include "tests/html/paint/decor_fixture.h"

namespace {

using decor_test::dash_recorder;
using decor_test::styled;
using strings = std::vector<std::string>;
namespace td = html::text_decorations;

TEST(DecorationBands, RowsInDrawingOrder) {
  td::band b[3];
  ASSERT_EQ(td::bands(td::line_underline | td::line_overline | td::line_through, 20, 2, 13, b), 3);
  // Underline, then line-through at y - 13/3 = 16, then overline at y - 13.
  EXPECT_EQ(b[0].top, 22);
  EXPECT_EQ(b[0].bottom, 23);
  EXPECT_EQ(b[1].top, 16);
  EXPECT_EQ(b[1].bottom, 17);
  EXPECT_EQ(b[2].top, 7);
  EXPECT_EQ(b[2].bottom, 8);
  EXPECT_EQ(td::bands(0, 20, 2, 13, b), 0);
}

TEST(DecorationThickness, OwnLengthsElseAFifteenthOfTheEm) {
  struct row {
    const char* style;
    int32_t em, want;
  } rows[] = {
      {"", 16, 2}, {"", 15, 1}, {"", 31, 3}, {"", 0, 0},
      {"text-decoration-thickness: 3px", 16, 3},
      // A percentage falls back to the em rule.
      {"text-decoration-thickness: 50%", 16, 2},
  };
  for (const row& r : rows) {
    styled s(r.style);
    EXPECT_EQ(td::thickness(s.view(), s.e, s.style(), r.em), r.want) << r.style << " " << r.em;
  }
}

TEST(DecorationPainter, StylesAndColours) {
  struct row {
    const char* style;
    strings calls;
  } rows[] = {
      {"", {"fill_rect ff102030 0 10 39 11"}},
      {"text-decoration-style: double", {"fill_rect ff102030 0 10 39 11"}},
      {"text-decoration-style: dotted", {"h_dashes 0 10 39 11 ff102030 2/4 @0"}},
      {"text-decoration-style: dashed; text-decoration-color: blue", {"h_dashes 0 10 39 11 ff0000ff 4/8 @0"}},
      // currentcolor is the element's colour.
      {"text-decoration-color: currentcolor; color: red", {"fill_rect ffff0000 0 10 39 11"}},
      {"text-decoration-color: transparent", {}},
  };
  for (const row& r : rows) {
    styled s(r.style);
    dash_recorder g(100, 100);
    td::draw_line(s.view(), s.e, s.style(), &g, {0, 10, 39, 11}, 2, 0xFF102030);
    EXPECT_EQ(g.calls, r.calls) << r.style;
  }
}

TEST(DecorationPainter, WavesOfAdjacentRunsJoin) {
  ASSERT_TRUE(td::wave_image(false));
  ASSERT_TRUE(td::wave_image(true));
  EXPECT_EQ(td::wave_image(false)->size().x * 2, td::wave_image(true)->size().x);
  styled s("text-decoration-style: wavy; text-decoration-color: #00ff00");
  gool_test::recording_graphics whole(64, 16), split(64, 16);
  td::draw_line(s.view(), s.e, s.style(), &whole, {3, 4, 40, 4}, 1, 0xFF000000);
  td::draw_line(s.view(), s.e, s.style(), &split, {3, 4, 17, 4}, 1, 0xFF000000);
  td::draw_line(s.view(), s.e, s.style(), &split, {18, 4, 40, 4}, 1, 0xFF000000);
  int painted = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      ASSERT_EQ(whole.pixel(x, y), split.pixel(x, y)) << x << "," << y;
      if (gool::pixel_alpha(whole.pixel(x, y)) != 0) {
        ++painted;
        // Colourising black gives the colour within one step.
        EXPECT_EQ(whole.pixel(x, y) & 0xFF00FF, 0u) << x << "," << y;
        EXPECT_GE(gool::pixel_green(whole.pixel(x, y)), 0xFEu) << x << "," << y;
        EXPECT_TRUE(x >= 3 && x <= 40 && y >= 4 && y < 4 + td::wave_image(false)->size().y) << x << "," << y;
      }
    }
  // One pixel of the wave in every column.
  EXPECT_EQ(painted, 38);
}

TEST(RunDecorations, AncestorsUntilAStyleWithoutLines) {
  styled s("text-decoration: underline red");
  html::element* div = s.e;
  dash_recorder g(100, 100);
  const html::style* own = div->used_style(s.view(), nullptr, 1);
  td::draw_run(s.view(), &g, own, div, 0, 9, 20, 12, 16, 0xFF000000);
  // The div's underline; BODY has no lines: the walk stops.
  EXPECT_EQ(g.calls, (strings{"fill_rect ffff0000 0 22 9 23"}));

  styled nested("", "#e { text-decoration: overline #00ff00 } body { text-decoration: underline blue } ");
  dash_recorder h(100, 100);
  td::draw_run(nested.view(), &h, nested.e->used_style(nested.view(), nullptr, 1), nested.e, 0, 9, 20, 12, 16,
               0xFF000000);
  EXPECT_EQ(h.calls, (strings{"fill_rect ff00ff00 0 8 9 9", "fill_rect ff0000ff 0 22 9 23"}));
}

TEST(PathEllipsis, SeparatorSearch) {
  auto glyphs = [](const char16_t* s) {
    std::vector<uint16_t> out;
    for (; *s; ++s) out.push_back(uint16_t(*s));
    return out;
  };
  struct row {
    std::vector<const char16_t*> runs;
    int32_t run, glyph;
  } rows[] = {
      {{u"C:\\dir\\file.txt"}, 0, 6},
      // A later run's backslash wins over an earlier run's slash.
      {{u"a/b", u"c\\d"}, 1, 1},
      // Within a run, a slash before any backslash.
      {{u"x/y\\z"}, 0, 1},
      {{u"plain", u"text"}, -1, -1},
      {{}, -1, -1},
  };
  for (const row& r : rows) {
    std::vector<std::vector<uint16_t>> keep;
    std::vector<tool::slice<uint16_t>> runs;
    for (const char16_t* t : r.runs) keep.push_back(glyphs(t));
    for (auto& k : keep) runs.push_back(tool::slice<uint16_t>(k.data(), k.size()));
    td::separator sep = td::find_path_separator(tool::slice<tool::slice<uint16_t>>(runs.data(), runs.size()), u'/', u'\\');
    EXPECT_EQ(sep.run, r.run);
    EXPECT_EQ(sep.glyph, r.glyph);
  }
}

}  // namespace
