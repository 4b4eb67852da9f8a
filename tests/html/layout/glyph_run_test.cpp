// Glyph runs measured and cut, clamped float sub-slices and keypad points of a rectangle.
#include <gtest/gtest.h>

#include "gool/connector_point.h"
#include "html/layout/text_flow.h"
#include "tool/float_array.h"

namespace {

using html::tflow::glyph_run;
using html::tflow::text_flow;

TEST(GlyphRun, NewAndOutOfRangeRunsAreZeroButTheirBaselineCode) {
  tool::array<glyph_run> runs;
  runs.push(glyph_run());
  for (const glyph_run* r : {&runs.at(0), &runs.at(5)}) {
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(r->first_glyph + r->glyph_count + r->level + r->span_flag + r->line + r->marks, 0);
    EXPECT_EQ(r->valign, 6);
    EXPECT_FALSE(r->font);
  }
}

TEST(GlyphRun, WidthExtendsLeftwardsWhenRightToLeft) {
  text_flow flow;
  for (float a : {1.f, 5.f, 5.f, 5.f, 2.f}) flow.line_advances.push(a);
  glyph_run r;
  r.x = 100;
  r.first_glyph = 1;
  r.glyph_count = 3;
  float l = 0, rt = 0;
  r.width(flow, l, rt);
  EXPECT_EQ(l, 100);
  EXPECT_EQ(rt, 115);
  r.level = 1;
  r.width(flow, l, rt);
  EXPECT_EQ(l, 85);
  EXPECT_EQ(rt, 100);
  r.glyph_count = 50;  // past the array: clamped
  r.width(flow, l, rt);
  EXPECT_EQ(l, 83);
}

TEST(GlyphRun, CutAtKeepsTheGlyphsBeforeX) {
  text_flow flow;
  for (int i = 0; i < 3; ++i) flow.line_advances.push(5.f);
  struct {
    float x;
    bool keep_first, rtl;
    int count;
    float answer;
  } cases[] = {{7, false, false, 1, 15},  {2, false, false, 0, 10}, {2, true, false, 1, 15},
               {15, false, false, 3, 25}, {99, false, false, 3, 25}, {7, false, true, 1, 5},
               {0, false, false, 0, 10}};
  for (auto& c : cases) {
    glyph_run r;
    r.x = 10;
    r.glyph_count = 3;
    r.level = c.rtl ? 1 : 0;
    EXPECT_EQ(r.cut_at(flow, c.x, c.keep_first), c.answer) << c.x;
    EXPECT_EQ(r.glyph_count, c.count) << c.x;
  }
}

TEST(FloatArray, SubClampsBothEnds) {
  tool::array<float> a;
  for (int i = 0; i < 5; ++i) a.push(float(i));
  struct {
    int64_t from, to;
    size_t length;
    float first;
  } cases[] = {{3, 10, 2, 3}, {-2, 2, 2, 0}, {6, 8, 0, 0}, {4, 1, 0, 0}, {0, 5, 5, 0}};
  for (auto& c : cases) {
    tool::slice<float> s = tool::sub(a, c.from, c.to);
    EXPECT_EQ(s.length, c.length) << c.from << "," << c.to;
    if (s.length) {
      EXPECT_EQ(s.start[0], c.first);
    }
  }
  EXPECT_EQ(tool::sub(tool::array<float>(), 0, 3).length, 0u);
}

TEST(ConnectorPoint, KeypadKinds) {
  gool::rectf r(0, 0, 10, 20);
  struct {
    int kind;
    float x, y;
  } cases[] = {{1, 0, 20}, {2, 5, 20}, {3, 10, 20}, {4, 0, 10}, {5, 5, 10},
               {6, 10, 10}, {7, 0, 0}, {8, 5, 0},  {9, 10, 0},  {0, 0, 0}, {10, 0, 0}};
  for (auto& c : cases) {
    gool::pointf p = gool::connector_point(r, c.kind);
    EXPECT_EQ(p.x, c.x) << c.kind;
    EXPECT_EQ(p.y, c.y) << c.kind;
  }
}

}  // namespace
