// The horizontal row: spring sharing of the children's widths (weights, maxima, the 10* of an
// unset width, partial sharing and the row alignment), the collapsed gaps, rtl order, the row
// baseline, the height pass's alignment, intrinsic widths, the first baseline and the row read
// as a table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/layout/block_horizontal.h"
#include "html/layout/block_layout_data.h"
#include "tests/html/layout/container_fixture.h"

namespace {

using layout_test::box_page;

struct row_case {
  const char* name;
  const char* style;
  const char* body;
  std::vector<std::pair<const char*, const char*>> boxes;  // id, "x,y wxh"
};

TEST(HorizontalRow, SpringsTable) {
  const char* three = "<div id=r><div id=a></div><div id=b></div><div id=c></div></div>";
  const row_case cases[] = {
      {"three 1* share 100 as 33, 33, 34; the last visited takes the remainder",
       "#r { flow: horizontal; width: 100px } #r > div { width: 1*; height: 10px }", three,
       {{"a", "0,0 33x10"}, {"b", "33,0 33x10"}, {"c", "66,0 34x10"}}},
      {"under rtl the children run from the right; the rightmost (first) takes the remainder",
       "#r { flow: horizontal; width: 100px; direction: rtl } #r > div { width: 1*; height: 10px }", three,
       {{"c", "0,0 33x10"}, {"b", "33,0 33x10"}, {"a", "66,0 34x10"}}},
      {"1* and 3* with max-width 200 in 1000: the second is fixed at 200, the first takes 800",
       "#r { flow: horizontal; width: 1000px } #a { width: 1*; height: 5px } #b { width: 3*; max-width: 200px; height: 5px }",
       "<div id=r><div id=a></div><div id=b></div></div>",
       {{"a", "0,0 800x5"}, {"b", "800,0 200x5"}}},
      {"a lone 0.5* shares half of 400; the rest moves the centred row",
       "#r { flow: horizontal; width: 400px; horizontal-align: center } #a { width: 0.5*; height: 5px }",
       "<div id=r><div id=a></div></div>", {{"a", "100,0 200x5"}}},
      {"a lone 0.5* in a right-aligned row",
       "#r { flow: horizontal; width: 400px; horizontal-align: right } #a { width: 0.5*; height: 5px }",
       "<div id=r><div id=a></div></div>", {{"a", "200,0 200x5"}}},
      {"an unset width weighs 10*: ten elevenths of 220 beside a 1* sibling",
       "#r { flow: horizontal; width: 220px } #u > div { max-width: 300px; height: 5px } #f { width: 1*; height: 5px }",
       "<div id=r><div id=u><div></div></div><div id=f></div></div>", {{"u", "0,0 200x5"}, {"f", "200,0 20x5"}}},
      {"an unset width stops at its max-content width; the 1* sibling takes the rest",
       "#r { flow: horizontal; width: 1000px } #u > div { max-width: 300px; height: 5px } #f { width: 1*; height: 5px }",
       "<div id=r><div id=u><div></div></div><div id=f></div></div>", {{"u", "0,0 300x5"}, {"f", "300,0 700x5"}}},
      {"with min-width set an unset width keeps its minimum",
       "#r { flow: horizontal; width: 220px } #u { min-width: 50px } #u > div { max-width: 300px; height: 5px }"
       " #f { width: 1*; height: 5px }",
       "<div id=r><div id=u><div></div></div><div id=f></div></div>", {{"u", "0,0 50x5"}, {"f", "50,0 170x5"}}},
      {"shares of a 10* weight stay exact where free × weight leaves 32 bits",
       "#r { flow: horizontal; width: 2000000px } #u > div { max-width: 300px; height: 5px } #f { width: 1*; height: 5px }",
       "<div id=r><div id=u><div></div></div><div id=f></div></div>",
       {{"u", "0,0 300x5"}, {"f", "300,0 1999700x5"}}},
      {"margins 10 and -4 collapse into a gap of 6",
       "#r { flow: horizontal; width: 300px } #r > div { width: 50px; height: 5px } #a { margin-right: 10px }"
       " #b { margin-left: -4px }",
       "<div id=r><div id=a></div><div id=b></div></div>", {{"a", "0,0 50x5"}, {"b", "56,0 50x5"}}},
      {"border-spacing-x takes part like a third margin between two children",
       "#r { flow: horizontal; width: 300px; border-spacing: 8px } #r > div { width: 50px; height: 5px }"
       " #a { margin-right: 10px } #b { margin-left: -4px }",
       "<div id=r><div id=a></div><div id=b></div></div>", {{"a", "0,0 50x5"}, {"b", "58,0 50x5"}}},
      {"a leading or trailing gap never takes the spacing",
       "#r { flow: horizontal; width: 300px; border-spacing: 8px; horizontal-align: right } #a { width: 50px; height: 5px }",
       "<div id=r><div id=a></div></div>", {{"a", "250,0 50x5"}}},
      {"a collapsed child takes no gap; its neighbours' margins collapse",
       "#r { flow: horizontal; width: 300px } #r > div { width: 50px; height: 5px } #a { margin-right: 10px }"
       " #c { visibility: collapse; margin: 0 40px } #b { margin-left: 20px }",
       "<div id=r><div id=a></div><div id=c></div><div id=b></div></div>", {{"a", "0,0 50x5"}, {"b", "70,0 50x5"}}},
      {"a row wider than its box, centred, overflows to the left by half",
       "#r { flow: horizontal; width: 150px; horizontal-align: center } #r > div { width: 100px; height: 5px }",
       "<div id=r><div id=a></div><div id=b></div></div>", {{"a", "-25,0 100x5"}, {"b", "75,0 100x5"}}},
      {"a scrolling row starts at 0",
       "#r { flow: horizontal; width: 150px; horizontal-align: center; overflow-x: hidden-scroll }"
       " #r > div { width: 100px; height: 5px }",
       "<div id=r><div id=a></div><div id=b></div></div>", {{"a", "0,0 100x5"}, {"b", "100,0 100x5"}}},
      {"borders and paddings of children and container are rigid springs",
       "#r { flow: horizontal; width: 200px; padding: 0 10px; box-sizing: border-box }"
       " #a { width: 1*; padding: 0 5px; border: 2px solid; height: 5px } #b { width: 50px; height: 5px }",
       "<div id=r><div id=a></div><div id=b></div></div>",
       {{"a", "17,2 116x5"}, {"b", "140,0 50x5"}}},
      {"the height pass aligns each child: middle and bottom in a 100-high row",
       "#r { flow: horizontal; width: 300px; height: 100px } #r > div { width: 50px; height: 20px }"
       " #a { vertical-align: middle } #b { vertical-align: bottom } #r > #c { height: 1* }",
       "<div id=r><div id=a></div><div id=b></div><div id=c></div></div>",
       {{"a", "0,40 50x20"}, {"b", "50,80 50x20"}, {"c", "100,0 50x100"}}},
      {"content-vertical-align of the row applies to children without vertical-align; outer paddings lie outside h",
       "#r { flow: horizontal; width: 300px; height: 100px; content-vertical-align: bottom; padding-top: 10px }"
       " #a { width: 50px; height: 20px }",
       "<div id=r><div id=a></div></div>", {{"a", "0,80 50x20"}}},
      {"inner paddings (border-box) shift the children by the top inset",
       "#r { flow: horizontal; width: 300px; height: 100px; content-vertical-align: bottom; padding-top: 10px;"
       " box-sizing: border-box } #a { width: 50px; height: 20px }",
       "<div id=r><div id=a></div></div>", {{"a", "0,90 50x20"}}},
  };
  for (const row_case& c : cases) {
    SCOPED_TRACE(c.name);
    box_page p(c.style, c.body, 2000, 600);
    ASSERT_EQ(p.find("r")->layout_kind(), 2);
    for (const auto& [id, expected] : c.boxes) EXPECT_EQ(p.box(id), expected) << id;
  }
}

TEST(HorizontalRow, ContentHeightIsTheTallestMarginBoxPlusInsets) {
  box_page p("#r { flow: horizontal; width: 300px; padding: 4px 0 6px; box-sizing: border-box } #a { height: 20px; margin: 3px 0; width: 10px }"
             " #b { height: 12px; width: 10px }",
             "<div id=r><div id=a></div><div id=b></div></div>");
  EXPECT_EQ(p.d("r").height, 36);  // the inner 4 + (3 + 20 + 3) + the inner 6
}

TEST(HorizontalRow, IntrinsicWidthsSumTheChildrenAndGaps) {
  box_page p("#r { flow: horizontal; display: inline-block; padding: 0 3px } #a { width: 50px; margin-right: 10px }"
             " #b { width: 1*; min-width: 20px } #c { position: absolute; width: 500px }",
             "<div id=r><div id=a></div><div id=b></div><div id=c></div></div>");
  html::element* r = p.find("r");
  html::current_view_scope scope(p.view());
  EXPECT_EQ(r->min_content_width(p.view()), 80);  // 50 + 10 + 20
  EXPECT_EQ(r->max_content_width(p.view()), 80);
}

TEST(HorizontalRow, RowBaselineRule) {
  struct baseline_case {
    int ascent, descent, tallest;
    int baseline, tallest_after;
  };
  const baseline_case cases[] = {
      {20, 4, 10, 20, 24},                      // the sum is the row's height
      {20, 4, 48, 40, 48},                      // a taller child scales the baseline: 20 × 48 ÷ 24
      {0, 5, 10, html::layout_data::not_set, 10},  // no ascent: no baseline
  };
  for (const baseline_case& c : cases) {
    int tallest = c.tallest;
    EXPECT_EQ(html::block_horizontal_class::row_baseline(c.ascent, c.descent, tallest), c.baseline);
    EXPECT_EQ(tallest, c.tallest_after);
  }
}

TEST(HorizontalRow, BaselineAlignedChildrenShareTheRowBaseline) {
  using layout_test::metrics_block;
  metrics_block::metrics = {{"a", {12, 4}}, {"b", {20, 4}}, {"t", {0, 0}}};
  for (bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "with a 48-high child" : "two baseline children");
    box_page p(std::string("#r { flow: horizontal; width: 300px } #r > div { width: 20px; height: 10px; vertical-align: baseline }"
                           " #r > #t { vertical-align: top; height: ") +
                   (tall ? "48px" : "1px") + " }",
               "<div id=r><div id=a></div><div id=b></div><div id=t></div></div>");
    html::view* v = p.view();
    html::current_view_scope scope(v);
    html::element* r = p.find("r");
    for (const char* id : {"a", "b", "t"}) p.find(id)->retype(metrics_block::instance());
    layout_test::forget_measures(r);
    int height = r->layout_width(v, 300);
    r->layout_height(v, height);
    auto& d = static_cast<html::block_layout_data&>(*r->ldata);
    EXPECT_EQ(d.row_baseline, tall ? 40 : 20);
    EXPECT_EQ(height, tall ? 48 : 24);
    EXPECT_EQ(p.d("a").y, (tall ? 40 : 20) - 12);  // the baseline less the child's ascent
    EXPECT_EQ(p.d("b").y, (tall ? 40 : 20) - 20);
  }
}

TEST(HorizontalRow, FirstBaselineComesFromTheFirstInFlowChild) {
  box_page p("#r { flow: horizontal; width: 300px; padding-top: 5px; margin-top: 7px } #a { width: 20px; height: 30px;"
             " vertical-align: bottom; margin-top: 2px } #r2 { flow: horizontal; width: 100px; height: 40px; overflow: hidden }",
             "<div id=r><div id=a></div></div><div id=r2><div></div></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  // A child without a line stands on its bottom margin edge: 2 + 30 below its margin top.
  float child = p.find("a")->baseline(v);
  EXPECT_EQ(p.find("r")->baseline(v), 7 + 5 + float(p.d("a").y) + (child - 2));
  EXPECT_EQ(p.find("r2")->baseline(v), 40);  // a clipping row with a set height: its box bottom
}

TEST(HorizontalRow, ReadAsATableOfOneRow) {
  box_page p("#r { flow: horizontal; width: 300px; height: 20px } #r > div { width: 50px; height: 20px; margin: 0 5px }",
             "<div id=r><div id=a></div><div id=b></div><div id=c></div></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  html::element* r = p.find("r");
  EXPECT_EQ(r->row_count(), 1);
  EXPECT_EQ(r->column_count(), 3);
  EXPECT_EQ(r->cell_at(0, 1), p.find("b"));
  EXPECT_EQ(r->cell_at(1, 1), nullptr);
  EXPECT_EQ(r->cell_at(0, 3), nullptr);
  int32_t left = 0, right = 0;
  ASSERT_TRUE(html::block_horizontal_class::column_extent(v, r, 1, left, right));
  EXPECT_EQ(left, 55);  // a at 5..54, the gap of 5 + 5 collapsed to 5, b's margin box from 55
  EXPECT_EQ(right, 114);
  EXPECT_FALSE(html::block_horizontal_class::column_extent(v, r, 3, left, right));
  int column = -1;
  ASSERT_TRUE(html::block_horizontal_class::column_at_x(v, r, p.d("c").x + 1, column));
  EXPECT_EQ(column, 2);
}

}  // namespace
