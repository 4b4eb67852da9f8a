// The line builder on the arithmetic analysis (10 px per character): where a line starts by its
// alignment, justified lines and the last line, trailing spaces kept out of the runs, the display
// order of spans by bidi level, line heights from fonts, line-height and vertical-align, inline
// boxes placed on the line, flexible boxes sharing the free room, and out-of-flow elements at
// their static position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/style.h"
#include "html/layout/text_flow.h"
#include "html/view/view.h"
#include "tests/html/layout/line_fixture.h"

namespace {

using html::tflow::glyph_run;
using layout_test::fake_span;
using layout_test::paragraph;
using layout_test::ranges;

const std::u16string nul(1, char16_t(0));

// The runs of one line.
std::vector<glyph_run> runs_of(const paragraph& p, int line) {
  std::vector<glyph_run> out;
  for (const glyph_run& r : p.flow->runs)
    if (r.line == line) out.push_back(r);
  return out;
}

int glyphs_of(const paragraph& p, int line) {
  int n = 0;
  for (const glyph_run& r : runs_of(p, line)) n += r.glyph_count;
  return n;
}

// The sum of the placed advances over a line's runs.
float placed_width(const paragraph& p, int line) {
  float w = 0;
  for (const glyph_run& r : runs_of(p, line))
    for (int g = r.first_glyph; g < r.first_glyph + r.glyph_count; ++g) w += p.flow->line_advances[size_t(g)];
  return w;
}

TEST(LineBuilder, AlignmentPlacesTheLineInItsSpan) {
  // "abcd " is 40 wide without its trailing space, in the span [0, 99].
  struct {
    const char* style;
    float x;
  } cases[] = {
      {"", 0},
      {"text-align:left", 0},
      {"text-align:right", 59},
      {"text-align:center", 30},
      {"direction:rtl", 59},                     // start is right under rtl
      {"text-align:end; direction:rtl", 0},
      {"text-align:justify", 0},                 // the text's last line is not justified
      {"text-align:justify; direction:rtl", 59},  // ... and starts at the right under rtl
  };
  for (auto& c : cases) {
    paragraph p(c.style);
    p.text(u"abcd ");
    p.lay_out(100);
    ASSERT_EQ(p.flow->lines.size(), 1u) << c.style;
    std::vector<glyph_run> runs = runs_of(p, 0);
    ASSERT_EQ(runs.size(), 1u) << c.style;
    EXPECT_EQ(runs[0].x, c.x) << c.style;
    EXPECT_EQ(runs[0].glyph_count, 4) << c.style;
    EXPECT_EQ(p.flow->lines[0].text_end, 5) << c.style;
  }
}

TEST(LineBuilder, JustifiedLinesFillTheSpanAndTheLastLineDoesNot) {
  // Three lines at 100: "aa bb cc " and "ddd ee f " are 80 wide with two gaps each (10 px more per
  // gap, one em of the 10 px font), "gggg" is the last.
  for (const char* direction : {"", "direction:rtl"}) {
    paragraph p(std::string("text-align:justify;") + direction);
    p.text(u"aa bb cc ddd ee f gggg");
    EXPECT_EQ(p.lines(100), (ranges{{0, 9}, {9, 18}, {18, 22}})) << direction;
    for (int line : {0, 1}) {
      EXPECT_EQ(placed_width(p, line), 100) << direction << " line " << line;
      EXPECT_EQ(runs_of(p, line)[0].x, 0) << direction;
    }
    for (int gap : {2, 5, 12, 15}) EXPECT_EQ(p.flow->line_advances[size_t(gap)], 20) << gap;
    EXPECT_EQ(p.flow->line_advances[8], 10);  // the trailing space is not a gap
    EXPECT_EQ(placed_width(p, 2), 40);
    EXPECT_EQ(runs_of(p, 2)[0].x, *direction ? 59 : 0) << direction;
    EXPECT_EQ(p.flow->advances[2], 10);  // the shaped advances stay
  }
  // "aa bb " would need 50 px in its one gap: more than one em, so it stays as it is.
  paragraph wide("text-align:justify");
  wide.text(u"aa bb cccccccccc");
  EXPECT_EQ(wide.lines(100), (ranges{{0, 6}, {6, 16}}));
  EXPECT_EQ(wide.flow->line_advances[2], 10);
  EXPECT_EQ(placed_width(wide, 0), 50);
}

TEST(LineBuilder, TrailingSpacesStayInTheRangeButOutOfTheRuns) {
  struct {
    const char* name;
    std::string style;
    std::u16string text;
    ranges lines;
    std::vector<int> glyphs;  // in the runs of each line
  } cases[] = {
      {"normal trims", "", u"ab cd  ", {{0, 3}, {3, 7}}, {2, 2}},
      {"nowrap trims", "white-space:nowrap", u"ab cd  ", {{0, 7}}, {5}},
      {"pre-wrap keeps them", "white-space:pre-wrap", u"ab cd", {{0, 3}, {3, 5}}, {3, 2}},
      {"white space alone: a line without runs", "", u"   ", {{0, 3}}, {0}},
      {"the empty editable text's placeholder stays", "", u"\u2009", {{0, 1}}, {1}},
  };
  for (auto& c : cases) {
    paragraph p(c.style);
    p.text(c.text);
    EXPECT_EQ(p.lines(40), c.lines) << c.name;
    for (size_t line = 0; line < c.glyphs.size(); ++line)
      EXPECT_EQ(glyphs_of(p, int(line)), c.glyphs[line]) << c.name << " line " << line;
  }
  paragraph empty("");
  empty.text(u"   ");
  empty.lay_out(40);
  EXPECT_TRUE(empty.flow->runs.is_empty());
  EXPECT_EQ(empty.flow->lines[0].first_run, 0);
  EXPECT_EQ(empty.flow->lines[0].last_run, 0);
}

TEST(LineBuilder, SpansInDisplayOrderByBidiLevel) {
  paragraph p("");
  std::vector<fake_span> spans;
  for (uint8_t level : {0, 1, 2, 2, 1, 0}) spans.push_back({1, nullptr, level});
  p.text(u"abcdef", spans);
  p.lay_out(100);
  std::vector<int> order, x;
  for (const glyph_run& r : runs_of(p, 0)) {
    order.push_back(r.first_glyph);
    x.push_back(int(r.x));
  }
  EXPECT_EQ(order, (std::vector<int>{0, 4, 2, 3, 1, 5}));
  // A right-to-left run's x is its right edge.
  EXPECT_EQ(x, (std::vector<int>{0, 20, 20, 30, 50, 50}));
  EXPECT_EQ(p.flow->lines[0].first_run, 0);
  EXPECT_EQ(p.flow->lines[0].last_run, 5);
  // A line of 150 spans, past the 100 kept in place: the right-to-left middle is reversed.
  paragraph many("");
  std::vector<fake_span> singles;
  for (int k = 0; k < 150; ++k) singles.push_back({1, nullptr, uint8_t(k >= 40 && k < 140 ? 1 : 0)});
  many.text(std::u16string(150, u'a'), singles);
  many.lay_out(2000);
  std::vector<glyph_run> runs = runs_of(many, 0);
  ASSERT_EQ(runs.size(), 150u);
  for (int k = 0; k < 150; ++k) ASSERT_EQ(runs[size_t(k)].first_glyph, k >= 40 && k < 140 ? 179 - k : k) << k;
}

TEST(LineBuilder, LineHeightSetsHalfLeading) {
  struct {
    const char* style;
    int baseline, height;
  } cases[] = {
      {"", 12, 16},
      {"line-height:30px", 19, 30},  // ascent 12, descent 4: half-leading 7
      {"line-height:13px", 11, 13},  // a negative half-leading: (13 - 16) / 2 is -1
  };
  for (auto& c : cases) {
    paragraph p(c.style, "x", layout_test::fake_font(12, 4));
    p.text(u"ab cd");
    int32_t height = p.lay_out(30);
    ASSERT_EQ(p.flow->lines.size(), 2u) << c.style;
    EXPECT_EQ(p.flow->lines[0].baseline, c.baseline) << c.style;
    EXPECT_EQ(p.flow->lines[0].height, c.height) << c.style;
    EXPECT_EQ(p.flow->lines[1].y, c.height) << c.style;
    EXPECT_EQ(height, 2 * c.height) << c.style;
  }
}

TEST(LineBuilder, InlineBoxesByVerticalAlign) {
  // "ab" of a font with ascent 16 and descent 4, then a 20 px wide box of the given height.
  struct {
    const char* valign;
    int box_height;
    int baseline, height, box_y;
  } cases[] = {
      {"middle", 30, 21, 30, 0},  // the extra 10 split 5 above and 5 below; the box at the top
      {"middle", 10, 16, 20, 5},
      {"top", 30, 16, 30, 0},
      {"top", 10, 16, 20, 0},
      {"bottom", 30, 26, 30, 0},
      {"bottom", 10, 16, 20, 10},
      {"baseline", 10, 16, 20, 6},  // no baseline of its own: it stands on the line's
      {"baseline", 30, 30, 34, 0},
      {"baseline; margin:2px", 10, 16, 20, 4},
  };
  for (auto& c : cases) {
    std::string box = "<img id=i style='display:inline-block;width:20px;height:" + std::to_string(c.box_height) +
                      "px;vertical-align:" + c.valign + "'>";
    paragraph p("", "x" + box, layout_test::fake_font(16, 4));
    html::element* img = p.find("i");
    p.text(u"ab" + nul, {{2}, {1, img}});
    p.lay_out(100);
    std::string name = std::string(c.valign) + " " + std::to_string(c.box_height);
    ASSERT_EQ(p.flow->lines.size(), 1u) << name;
    EXPECT_EQ(p.flow->lines[0].baseline, c.baseline) << name;
    EXPECT_EQ(p.flow->lines[0].height, c.height) << name;
    EXPECT_EQ(img->ldata->y, c.box_y) << name;
    bool margin = std::string(c.valign).find("margin") != std::string::npos;
    EXPECT_EQ(img->ldata->x, margin ? 22 : 20) << name;
    std::vector<glyph_run> runs = runs_of(p, 0);
    ASSERT_EQ(runs.size(), 2u) << name;
    EXPECT_EQ(runs[1].x, 20) << name;
    EXPECT_EQ(runs[1].valign, 6) << name;  // the code of the text before it
    EXPECT_EQ(runs[1].inline_element(p.view()), img) << name;
    EXPECT_EQ(runs[0].inline_element(p.view()), nullptr) << name;
    EXPECT_EQ(p.flow->line_advances[2], margin ? 24 : 20) << name;
  }
}

TEST(LineBuilder, InlineTextByVerticalAlign) {
  // "ab" of the paragraph's font (ascent 8, descent 2), then "cd" in a span of its own font.
  struct {
    const char* valign;
    int32_t ascent, descent;
    int baseline, height, code;
  } cases[] = {
      // Both fonts have an x-height of 6: a superscript moves up by 6 / 2 - 6 - 1 = -4, and the
      // line's ascent grows by that much.
      {"super", 8, 2, 12, 14, 5},
      {"baseline", 20, 6, 20, 26, 6},
      {"top", 20, 6, 8, 26, 1},      // the span's 26 hang from the top
      {"bottom", 20, 6, 24, 26, 3},  // ... stand on the bottom
      {"middle", 20, 6, 16, 26, 2},  // ... the excess split 8 above, 8 below
  };
  for (auto& c : cases) {
    tool::handle<gool::font> font = layout_test::fake_font(8, 2);
    font->x_height = 6;
    tool::handle<gool::font> own = layout_test::fake_font(c.ascent, c.descent);
    own->x_height = 6;
    paragraph p("", std::string("x<span id=s style='vertical-align:") + c.valign + "'>y</span>", font);
    html::element* s = p.find("s");
    {
      html::current_view_scope scope(p.view());
      s->style(p.view(), nullptr, 1)->font = own.ptr();
    }
    p.text(u"abcd", {{2}, {2, s->child(0), 0, 10, nullptr, own.ptr()}});
    p.lay_out(100);
    EXPECT_EQ(p.flow->lines[0].baseline, c.baseline) << c.valign;
    EXPECT_EQ(p.flow->lines[0].height, c.height) << c.valign;
    std::vector<glyph_run> runs = runs_of(p, 0);
    ASSERT_EQ(runs.size(), 2u) << c.valign;
    EXPECT_EQ(runs[0].valign, 6) << c.valign;  // the paragraph's own text
    EXPECT_EQ(runs[1].valign, c.code) << c.valign;
    EXPECT_EQ(runs[1].x, 20) << c.valign;
  }
}

TEST(LineBuilder, FlexibleBoxesShareTheFreeRoom) {
  // "ab" and a box on a right-aligned line of [0, 99]: the room left beside "ab" is 79.
  struct {
    const char* box;
    float advance;  // the box's margin-box width on the line
    int box_x;
    float text_x;
  } cases[] = {
      {"width:1*", 79, 20, 0},
      {"width:20px; margin-left:1*", 79, 79, 0},
      {"width:0.5*", 39, 20, 40},  // below one "*" only that part of the room is shared
  };
  for (auto& c : cases) {
    // A plain inline-block (an IMG would size itself by its picture).
    paragraph p("text-align:right", std::string("x<span id=b style='display:inline-block;height:10px;") + c.box + "'></span>");
    html::element* box = p.find("b");
    p.text(u"ab" + nul, {{2}, {1, box}});
    p.lay_out(100);
    std::vector<glyph_run> runs = runs_of(p, 0);
    ASSERT_EQ(runs.size(), 2u) << c.box;
    EXPECT_EQ(p.flow->line_advances[2], c.advance) << c.box;
    EXPECT_EQ(runs[0].x, c.text_x) << c.box;
    EXPECT_EQ(box->ldata->x, int(c.text_x) + c.box_x) << c.box;
  }
}

TEST(LineBuilder, OutOfFlowElementsTakeTheirStaticPosition) {
  struct {
    const char* name;
    std::u16string text;
    ranges lines;
    int x, y;
  } cases[] = {
      {"alone in the paragraph: one empty line", nul, {{0, 1}}, 0, 0},
      {"after the space on the second line", u"ab cd " + nul, {{0, 3}, {3, 7}}, 30, 10},
  };
  for (auto& c : cases) {
    paragraph p("", "x<img id=a style='position:absolute;width:5px;height:5px'>");
    html::element* a = p.find("a");
    std::vector<fake_span> spans;
    if (c.text.size() > 1) spans.push_back({int32_t(c.text.size()) - 1});
    spans.push_back({1, a});
    p.text(c.text, spans);
    EXPECT_EQ(p.lines(40), c.lines) << c.name;
    EXPECT_EQ(a->ldata->x, c.x) << c.name;
    EXPECT_EQ(a->ldata->y, c.y) << c.name;
    for (const glyph_run& r : p.flow->runs) EXPECT_NE(r.node.ptr(), a) << c.name;
  }
  paragraph alone("", "x<img id=a style='position:absolute;width:5px;height:5px'>");
  alone.text(nul, {{1, alone.find("a")}});
  EXPECT_EQ(alone.lay_out(40), 0);
  EXPECT_EQ(alone.flow->lines.size(), 1u);
  EXPECT_TRUE(alone.flow->runs.is_empty());
}

TEST(LineBuilder, CarriageReturnRunAndSpansWithoutElement) {
  // A one-character CR span trimmed away still leaves an empty run.
  paragraph cr("");
  cr.text(u"ab\r", {{2}, {1}});
  cr.lay_out(100);
  std::vector<glyph_run> runs = runs_of(cr, 0);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].glyph_count, 0);
  EXPECT_EQ(runs[1].x, 20);
  // A span without an element ends the line's runs; the line record is still made.
  paragraph p("");
  p.text(u"abcdefg", {{3}, {2}, {2}});
  p.flow->spans[1].node = nullptr;
  p.lay_out(100);
  ASSERT_EQ(p.flow->lines.size(), 1u);
  EXPECT_EQ(p.flow->runs.size(), 1u);
  EXPECT_EQ(p.flow->lines[0].text_end, 7);
}

}  // namespace
