// Line breaking of a text flow filled by the arithmetic analysis (10 px per character): where
// lines end by white-space mode, word breaking, forced breaks and text-indent; TAB widths; floats
// beside, below and above lines; letter spacing; intrinsic widths; and the cases that once did not
// end or overflowed (out-of-flow elements alone on a line, 100,000 TABs, huge letter spacing).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "html/layout/floats_ctx.h"
#include "html/layout/text_flow.h"
#include "html/view/view.h"
#include "tests/html/layout/line_fixture.h"

namespace {

using html::tflow::cursor;
using html::tflow::line_end;
using html::tflow::text_flow;
using layout_test::fake_span;
using layout_test::paragraph;
using layout_test::ranges;

TEST(LineBreaking, CursorStepsByClustersAndMeasuresGlyphs) {
  paragraph p("");
  // Spans [0,3) and [3,5); characters 1-2 of the first span are one cluster on one glyph.
  p.text(u"abcde", {{3}, {2}});
  p.flow->cluster_map[2] = 1;
  p.flow->advances[2] = 0;
  cursor c;
  p.flow->seek(c, 0);
  std::vector<int> stops;
  for (int guard = 0; c.position < 5 && guard < 10; ++guard, p.flow->next_cluster(c))
    stops.push_back(c.position);
  EXPECT_EQ(stops, (std::vector<int>{0, 1, 3, 4}));
  EXPECT_EQ(c.position, 5);
  EXPECT_EQ(p.flow->glyph_index(c), 5);  // past the text: the end of the last span's glyphs
  cursor a, b;
  p.flow->seek(a, 1);
  p.flow->seek(b, 4);
  EXPECT_EQ(a.span, 0);
  EXPECT_EQ(b.span, 1);
  EXPECT_EQ(b.span_end, 5);
  EXPECT_EQ(p.flow->width_between(a, b), 20);
  EXPECT_EQ(p.flow->width_between(b, a), 0);
  // A character outside the text is no space; a no-break space with the white-space bit is none.
  p.text(u"a\u00A0 ");
  EXPECT_FALSE(p.flow->is_space_at(1));
  EXPECT_TRUE(p.flow->is_space_at(2));
  EXPECT_FALSE(p.flow->is_space_at(3));
  EXPECT_FALSE(p.flow->is_space_at(-1));
}

TEST(LineBreaking, WhereLinesEnd) {
  struct {
    const char* name;
    std::string style;
    std::u16string text;
    int width;
    ranges expected;
  } cases[] = {
      {"exact width: one line", "", u"abc def", 70, {{0, 7}}},
      {"one pixel narrower: the space stays on the first line", "", u"abc def", 69, {{0, 4}, {4, 7}}},
      {"nowrap never wraps", "white-space:nowrap", u"abc def ghi", 15, {{0, 11}}},
      {"pre breaks only at line feeds", "white-space:pre", u"ab cd\nef gh", 15, {{0, 6}, {6, 11}}},
      {"pre-wrap wraps and breaks at line feeds", "white-space:pre-wrap", u"ab cd\nef", 30, {{0, 3}, {3, 6}, {6, 8}}},
      {"a long word stays whole on its own line", "", u"a abcdefgh b", 50, {{0, 2}, {2, 11}, {11, 12}}},
      {"break-all: every cluster may start a line", "word-break:break-all", u"abcdefg", 30, {{0, 3}, {3, 6}, {6, 7}}},
      {"break-word cuts the word before it reaches the width", "word-wrap:break-word", u"abcdefgh ij", 50,
       {{0, 4}, {4, 9}, {9, 11}}},
      {"white space alone", "", u"   ", 20, {{0, 3}}},
  };
  for (auto& c : cases) {
    paragraph p(c.style);
    p.text(c.text);
    EXPECT_EQ(p.lines(c.width), c.expected) << c.name;
  }
}

TEST(LineBreaking, FirstLineWidthLeavesOutTrailingSpace) {
  paragraph p("");
  p.text(u"abc def");
  line_end l = p.first_line(69);
  EXPECT_EQ(l.end.position, 4);
  EXPECT_EQ(l.line_width, 30);
  EXPECT_EQ(l.left, 0);
  EXPECT_EQ(l.right, 68);
}

TEST(LineBreaking, TextIndentNarrowsTheFirstLineOnly) {
  struct {
    std::string style;
    int left, right;
  } cases[] = {{"text-indent:20px", 20, 99}, {"text-indent:20px; direction:rtl", 0, 79}, {"", 0, 99}};
  for (auto& c : cases) {
    paragraph p(c.style);
    p.text(u"aaaa bbbb cccc");
    line_end first = p.first_line(100);
    EXPECT_EQ(first.left, c.left) << c.style;
    EXPECT_EQ(first.right, c.right) << c.style;
    line_end second = p.first_line(100, 10, 5);
    EXPECT_EQ(second.left, 0) << c.style;
    EXPECT_EQ(second.right, 99) << c.style;
  }
  // At 90 with a 20 px indent only "aaaa " fits beside the indent; the second line takes the rest.
  paragraph p("text-indent:20px");
  p.text(u"aaaa bbbb cccc");
  EXPECT_EQ(p.lines(90), (ranges{{0, 5}, {5, 14}}));
}

TEST(LineBreaking, TabAdvancesToTheNextStop) {
  struct {
    std::string style;
    std::u16string text;
    float width;
  } cases[] = {
      {"white-space:pre; tab-size:4", u"abc\t", 10},  // column 3: one column
      {"white-space:pre; tab-size:4", u"abcd\t", 40},  // column 4: a full stop
      {"white-space:pre", u"\t", 80},                  // unset: eight
      {"white-space:pre", u"abc\t", 50},
      {"white-space:pre; tab-size:4", u"a\t\tb", 70},  // 3 columns, then a full stop at 4
  };
  for (auto& c : cases) {
    paragraph p(c.style);
    p.text(c.text);
    p.lay_out(1000);
    float tabs = 0;
    for (size_t i = 0; i < c.text.size(); ++i)
      if (c.text[i] == u'\t') tabs += p.flow->line_advances[i];
    EXPECT_EQ(tabs, c.width) << c.style << " " << c.text.size();
    EXPECT_EQ(p.flow->advances[c.text.size() - 1], 10);  // the shaped advances stay
  }
}

TEST(LineBreaking, LetterSpacingAfterEveryClusterButTheLastAndAtomicElements) {
  paragraph p("letter-spacing:3px", "a<img id=i style='width:20px;height:5px'>b");
  html::element* img = p.find("i");
  p.text(std::u16string(u"ab") + char16_t(0) + u"c", {{2}, {1, img}, {1}});
  html::current_view_scope scope(p.view());
  p.flow->apply_letter_spacing(p.view(), p.block);
  std::vector<float> got(p.flow->advances.begin(), p.flow->advances.end());
  EXPECT_EQ(got, (std::vector<float>{13, 13, 10, 10}));
}

TEST(LineBreaking, LeftFloatBesideOrBelowTheLine) {
  // "aa bb" is 50 wide; the float is 30 wide.
  struct {
    const char* name;
    std::u16string before;
    int width;
    int float_y;
    ranges lines;
  } cases[] = {
      {"placed at the line's top when it fits", u"", 100, 0, {{0, 6}}},
      {"deferred below the line when it does not fit after the first word", u"aaaaaaa ", 100, 10,
       {{0, 12}, {12, 14}}},
  };
  for (auto& c : cases) {
    paragraph p("", "x<img id=f style='float:left;width:30px;height:25px'>");
    html::element* f = p.find("f");
    std::u16string t = c.before + char16_t(0) + u"aa bb";
    int32_t n = int32_t(c.before.size());
    std::vector<fake_span> spans;
    if (n) spans.push_back({n});
    spans.push_back({1, f});
    spans.push_back({5});
    p.text(t, spans);
    p.floats();
    EXPECT_EQ(p.lines(c.width), c.lines) << c.name;
    EXPECT_EQ(f->ldata->y, c.float_y) << c.name;
    EXPECT_EQ(f->ldata->x, 0) << c.name;
  }
}

TEST(LineBreaking, LineMovesDownBelowFloatsThatLeaveNoRoom) {
  paragraph p("", "x<img id=f style='float:left;width:80px;height:35px'>");
  html::element* f = p.find("f");
  p.text(std::u16string(1, char16_t(0)) + u"abc", {{1, f}, {3}});
  p.floats();
  p.lay_out(100);
  ASSERT_EQ(p.flow->lines.size(), 2u);
  // The float alone on the first line (no height), the word below the float.
  EXPECT_EQ(p.flow->lines[0].text_end, 1);
  EXPECT_EQ(p.flow->lines[1].y, 35);
}

TEST(LineBreaking, IntrinsicWidths) {
  struct {
    std::string style;
    std::u16string text;
    std::pair<int, int> expected;
  } cases[] = {
      {"", u"a bb ccc", {30, 80}},
      {"word-break:break-all", u"a bb ccc", {10, 80}},
      {"word-wrap:break-word", u"a bb ccc", {10, 80}},
      {"white-space:nowrap", u"a bb ccc ", {90, 90}},
      {"white-space:pre", u"ab\nabcd\nc", {50, 50}},  // the line feed counts on its line
      {"", u"ab\nabcd ", {40, 40}},
      {"", u"", {0, 0}},
  };
  for (auto& c : cases) {
    paragraph p(c.style);
    p.text(c.text);
    if (c.text.empty()) p.flow->spans.clear();
    EXPECT_EQ(p.intrinsic(), c.expected) << c.style << " " << c.text.size();
  }
}

TEST(LineBreaking, OutOfFlowElementsBelongToTheirLine) {
  // A paragraph of only an absolutely positioned element, and one ending a paragraph.
  struct {
    std::u16string text;
    ranges lines;
  } cases[] = {{std::u16string(1, char16_t(0)), {{0, 1}}},
               {u"ab " + std::u16string(1, char16_t(0)), {{0, 4}}}};
  for (auto& c : cases) {
    paragraph p("", "x<img id=a style='position:absolute;width:5px;height:5px'>");
    html::element* a = p.find("a");
    std::vector<fake_span> spans;
    if (c.text.size() > 1) spans.push_back({int32_t(c.text.size()) - 1});
    spans.push_back({1, a});
    p.text(c.text, spans);
    EXPECT_EQ(p.lines(100), c.lines);
  }
}

TEST(LineBreaking, OneLongNodeBreaksAsTenNodes) {
  std::u16string t;
  std::mt19937 rng(7);
  while (t.size() < 100000) {
    t.append(rng() % 9 + 1, u'x');
    t += u' ';
  }
  t.resize(100000);
  paragraph one("");
  one.text(t);
  ranges a = one.lines(400);
  paragraph ten("");
  std::vector<fake_span> spans(10, fake_span{10000});
  ten.text(t, spans);
  ranges b = ten.lines(400);
  EXPECT_EQ(a, b);
  EXPECT_GT(a.size(), 1000u);
}

TEST(LineBreaking, HundredThousandTabsInPre) {
  paragraph p("white-space:pre");
  p.text(std::u16string(100000, u'\t'));
  p.lay_out(100);
  ASSERT_EQ(p.flow->lines.size(), 1u);
  EXPECT_EQ(p.flow->line_advances[99999], 80);
}

TEST(LineBreaking, HugeLetterSpacingAndIndentStayInRange) {
  for (const char* style : {"letter-spacing:1e9px", "text-indent:1e9px", "text-indent:-1e9px",
                            "letter-spacing:-1e9px"}) {
    paragraph p(style);
    p.text(u"abc def ghi");
    html::current_view_scope scope(p.view());
    p.flow->apply_letter_spacing(p.view(), p.block);
    ranges got = p.lines(100);
    ASSERT_FALSE(got.empty()) << style;
    EXPECT_EQ(got.front().first, 0) << style;
    EXPECT_EQ(got.back().second, 11) << style;
    auto [lo, hi] = p.intrinsic();
    EXPECT_LE(lo, hi) << style;
  }
}

// Random paragraphs of words, spaces, TABs, line feeds, no-break spaces and inline boxes in every
// white-space mode at widths from 1 to 2,000: lines cover the text in order without gaps, every
// run lies inside the glyph arrays on its own line, the runs of a line follow each other, minimum
// ≤ maximum, and at the maximum-content width a paragraph without forced breaks takes one line.
TEST(LineBreaking, CoverageInvariantsOverRandomParagraphs) {
  const char* modes[] = {"", "white-space:nowrap", "white-space:pre", "white-space:pre-wrap",
                         "word-break:break-all", "word-wrap:break-word"};
  std::mt19937 rng(2024);
  for (int round = 0; round < 120; ++round) {
    std::string style = modes[round % 6];
    paragraph p(style, "x<img id=b style='width:17px;height:9px'>");
    html::element* box = p.find("b");
    std::u16string t;
    std::vector<fake_span> spans;
    int32_t run = 0;
    int words = int(rng() % 30);
    for (int w = 0; w < words; ++w) {
      int pick = int(rng() % 10);
      if (pick == 0) {
        if (run) spans.push_back({run}), run = 0;
        t += char16_t(0);
        spans.push_back({1, box});
        continue;
      }
      std::u16string word(rng() % 12 + 1, char16_t(u'a' + rng() % 26));
      const char16_t* gaps[] = {u" ", u"  ", u"\t", u"\n", u"\u00A0", u" "};
      word += gaps[rng() % 6];
      t += word;
      run += int32_t(word.size());
    }
    if (run) spans.push_back({run});
    p.text(t, spans);
    auto [lo, hi] = p.intrinsic();
    EXPECT_LE(lo, hi) << style;
    for (int width : {1, 7, 60, 333, 2000, hi}) {
      ranges got = p.lines(width);
      int32_t at = 0;
      for (auto [a, b] : got) {
        EXPECT_EQ(a, at) << style << " width " << width;
        EXPECT_GT(b, a) << style << " width " << width;
        at = b;
      }
      EXPECT_EQ(at, int32_t(t.size())) << style << " width " << width;
      for (const html::tflow::glyph_run& r : p.flow->runs) {
        EXPECT_GE(r.first_glyph, 0);
        EXPECT_LE(size_t(r.first_glyph) + size_t(r.glyph_count), p.flow->advances.size());
        ASSERT_LT(size_t(r.line), p.flow->lines.size());
        const html::tflow::line& l = p.flow->lines[size_t(r.line)];
        EXPECT_GE(r.line, 0);
        EXPECT_TRUE(&r - p.flow->runs.head() >= l.first_run && &r - p.flow->runs.head() <= l.last_run);
      }
      // Left-to-right runs follow each other on their line without gaps or overlaps.
      for (size_t k = 1; k < p.flow->runs.size(); ++k) {
        const html::tflow::glyph_run& a = p.flow->runs[k - 1];
        const html::tflow::glyph_run& b = p.flow->runs[k];
        if (a.line != b.line) continue;
        float left = 0, right = 0;
        a.width(*p.flow, left, right);
        EXPECT_FLOAT_EQ(b.x, right) << style << " width " << width << " run " << k;
      }
      if (width == hi && t.find(u'\n') == std::u16string::npos && !t.empty()) {
        EXPECT_EQ(got.size(), 1u) << style << " at the maximum-content width " << hi;
      }
    }
  }
}

}  // namespace
