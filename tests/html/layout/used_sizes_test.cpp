// Used sizes and insets of laid-out pages: inset sums under box-sizing and overflow, collapsed
// borders, the used width inside a containing width (the minimum wins, floats with "*", huge
// lengths clamped), height caps and contributions, and percentage bases.
#include <gtest/gtest.h>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "html/layout/layout_pixels.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using layout_test::page;
constexpr int32_t not_set = html::layout_px::not_set;

// A page with one styled DIV "t" inside BODY, laid out.
struct one_box {
  page pg;
  html::element* e;
  explicit one_box(const std::string& style, const std::string& inner = "")
      : pg("<html><body><div id=t style='" + style + "'>" + inner + "</div></body></html>") {
    pg.lay_out();
    e = pg.find("t");
  }
  html::view* v() { return pg.view(); }
  // Pretends the content was measured.
  void measured(int32_t min_width, int32_t max_width, int32_t min_height = 0, int32_t max_height = 0) {
    html::layout_data& d = *e->ldata;
    d.min_content_width = min_width;
    d.max_content_width = max_width;
    d.min_content_height = min_height;
    d.max_content_height = max_height;
  }
};

struct inset_case {
  const char* style;
  int32_t outer_x, inner_x, outer_y, inner_y;
};

TEST(UsedSizes, InsetSumsTable) {
  const inset_case cases[] = {
      {"margin:5px; padding:10px; border:2px solid", 34, 24, 34, 24},
      {"box-sizing:border-box; width:100px; margin:5px; padding:10px; border:2px solid", 10, 0, 10, 0},
      // Overflow auto without box-sizing: padding-box, so paddings stay inside; borders count.
      {"overflow:auto; margin:5px; padding:10px; border:2px solid", 14, 4, 14, 4},
      {"padding-left:3px; border-left:1px solid; margin-right:7px", 11, 4, 0, 0},
      {"border-top-style:solid", 0, 0, 2, 2},  // a style without a width is medium (2px)
  };
  for (const inset_case& c : cases) {
    SCOPED_TRACE(c.style);
    one_box b(c.style);
    EXPECT_EQ(b.e->outer_insets_x(b.v()), c.outer_x);
    EXPECT_EQ(b.e->inner_insets_x(b.v()), c.inner_x);
    EXPECT_EQ(b.e->outer_insets_y(b.v()), c.outer_y);
    EXPECT_EQ(b.e->inner_insets_y(b.v()), c.inner_y);
  }
}

TEST(UsedSizes, CollapsedBorderCountsHalf) {
  one_box b("border-left:3px solid; border-right:3px solid; border-top:5px solid; border-bottom:5px solid");
  EXPECT_EQ(b.e->inner_insets_x_collapsible(b.v(), true), 1 + 2);
  EXPECT_EQ(b.e->inner_insets_x_collapsible(b.v(), false), 6);
  EXPECT_EQ(b.e->inner_insets_y_collapsible(b.v(), true), 2 + 3);
}

struct width_case {
  const char* style;
  int32_t containing;
  int32_t min_content, max_content;
  int32_t expected;
};

TEST(UsedSizes, UsedWidthInTable) {
  const width_case cases[] = {
      {"min-width:200px; max-width:100px", 500, 0, 0, 200},  // the minimum wins
      {"width:150px", 500, 0, 0, 150},
      {"width:50%", 300, 0, 0, 150},
      {"", 500, 20, 300, 300},                // shrink-to-fit: the max-content width
      {"", 100, 20, 300, 100},                // ... within the containing width
      {"", 10, 20, 300, 20},                  // ... at least the min-content width
      {"margin-left:10px; margin-right:20px", 200, 20, 300, 170},  // less the margins
      {"float:left; width:1*", 500, 20, 80, 80},  // a floated "*" never exceeds max-content
      {"width:min-content", 500, 20, 80, 20},
      {"width:max-content; max-width:50px", 500, 20, 80, 50},
      {"width:10px; overflow-x:none", 500, 20, 80, 20},
      {"max-width:auto; width:900px", 400, 0, 0, 400},
  };
  for (const width_case& c : cases) {
    SCOPED_TRACE(c.style);
    one_box b(c.style);
    b.measured(c.min_content, c.max_content);
    b.e->horizontal_metrics(b.v(), {c.containing, 0});  // as a container does first
    EXPECT_EQ(b.e->used_width_in(b.v(), c.containing), c.expected);
  }
}

TEST(UsedSizes, HugeLengthsAreClampedNotOverflowed) {
  // Inches: the value core keeps about 2.1 million of them, some 206 million pixels each part.
  one_box b("width:2000000000in; margin-left:2000000000in; margin-right:2000000000in; padding:2000000000in");
  b.measured(0, 0);
  EXPECT_EQ(b.e->used_width_in(b.v(), 1000), html::layout_px::max_length);
  // Seven clamped parts still add up inside i32.
  EXPECT_EQ(b.e->outer_insets_x(b.v()), 4 * html::layout_px::max_length);
  gool::geom::point_t<int> available{1000, 500};
  EXPECT_EQ(html::element::compute_used_width(b.v(), b.e, nullptr, available), html::layout_px::max_length);
  EXPECT_EQ(b.e->ldata->margin[0], html::layout_px::max_length);
  EXPECT_EQ(b.e->ldata->outer_padding[2], html::layout_px::max_length);

  // Pixels: whatever the value core keeps of them, the width comes through unchanged.
  one_box p("width:2000000000px; margin-left:2000000000px; margin-right:2000000000px");
  p.measured(0, 0);
  int32_t kept = html::layout_px::width(p.v(), p.e, p.e->current_style()->width);
  EXPECT_GT(kept, 1000000);
  EXPECT_EQ(p.e->used_width_in(p.v(), 1000), kept);
  gool::geom::point_t<int> room{1000, 500};
  EXPECT_EQ(html::element::compute_used_width(p.v(), p.e, nullptr, room), kept);
}

TEST(UsedSizes, LayoutPixelsRoundingAndRange) {
  EXPECT_EQ(html::layout_px::from_float(2.5f), 3);
  EXPECT_EQ(html::layout_px::from_float(-2.5f), -3);
  EXPECT_EQ(html::layout_px::from_float(2.4f), 2);
  EXPECT_EQ(html::layout_px::from_float(3e9f), not_set);
  EXPECT_EQ(html::layout_px::from_float(-3e9f), not_set);
  EXPECT_EQ(html::layout_px::from_float(NAN), not_set);
  EXPECT_EQ(html::layout_px::from_float(2e9f), html::layout_px::max_length);
  EXPECT_EQ(html::layout_px::from_float(-2e9f), -html::layout_px::max_length);
}

TEST(UsedSizes, HeightsCapsAndContributions) {
  {
    // A max-height of 0 does not cap the contribution.
    one_box b("height:40px; max-height:0");
    b.measured(0, 0, 10, 10);
    EXPECT_EQ(b.e->height_contribution(b.v(), 100), 40);
  }
  {
    one_box b("height:40px; max-height:25px");
    b.measured(0, 0, 10, 10);
    EXPECT_EQ(b.e->height_contribution(b.v(), 100), 25);
    EXPECT_EQ(b.e->capped_height(b.v()), 25);
  }
  {
    // Only a negative answer is "not set"; "*" is not set, auto resolves to 0.
    one_box b("height:-5px");
    EXPECT_EQ(b.e->capped_height(b.v()), not_set);
    one_box f("height:1*");
    EXPECT_EQ(f.e->capped_height(f.v()), not_set);
    one_box a("height:auto");
    EXPECT_EQ(a.e->capped_height(a.v()), 0);
  }
  {
    // A clipped box without a height contributes nothing; a visible one its content.
    one_box clipped("overflow:hidden");
    clipped.measured(0, 0, 30, 30);
    EXPECT_EQ(clipped.e->height_contribution(clipped.v(), 100), 0);
    one_box open("");
    open.measured(0, 0, 30, 30);
    EXPECT_EQ(open.e->height_contribution(open.v(), 100), 30);
  }
  {
    one_box b("height:1*; min-height:20px; max-height:60px");
    b.measured(0, 0, 30, 90);
    EXPECT_EQ(b.e->used_height_in(b.v(), 200), 30);
    one_box c("height:100px; min-height:20px; max-height:60px");
    c.measured(0, 0, 30, 90);
    EXPECT_EQ(c.e->used_height_in(c.v(), 200), 60);
    one_box d("height:10px; min-height:20px; max-height:5px");
    d.measured(0, 0, 30, 90);
    EXPECT_EQ(d.e->used_height_in(d.v(), 200), 20);
  }
}

TEST(UsedSizes, MinWidthContributionFallsBackWithoutABase) {
  // 50% of a width that is not known yet, overflow visible: the min-content width.
  one_box b("width:50%");
  b.measured(40, 90);
  EXPECT_EQ(b.e->min_width_contribution(b.v(), not_set), 40);
  EXPECT_EQ(b.e->min_width_contribution(b.v(), 300), 150);
}

TEST(UsedSizes, BoxSizesAndCaps) {
  one_box b("width:100px; max-width:80px; padding:4px; border:1px solid; margin:3px");
  gool::geom::point_t<int> available{500, 0};
  html::element::compute_used_width(b.v(), b.e, nullptr, available);
  EXPECT_EQ(b.e->capped_width(b.v()), 80);
  EXPECT_EQ(b.e->border_box_width(b.v()), 80 + 2 * 4 + 2 * 1);
  EXPECT_EQ(b.e->margin_box_width(b.v()), 80 + 2 * 4 + 2 * 1 + 2 * 3);
  one_box open("");
  EXPECT_EQ(open.e->capped_width(open.v()), not_set);
  EXPECT_EQ(open.e->border_box_width(open.v()), not_set);
}

TEST(UsedSizes, DefiniteWidthIsAPercentageBase) {
  page pg("<html><body><div id=outer style='width:400px'><div id=mid style='width:50%'>"
          "<div id=inner style='width:25%'></div></div></div></body></html>");
  pg.lay_out();
  html::element* inner = pg.find("inner");
  html::element* mid = pg.find("mid");
  EXPECT_EQ(inner->definite_width(pg.view()), 50);
  EXPECT_TRUE(mid->layout_flags & html::layout_flag_width_percent_base);
  EXPECT_EQ(mid->definite_width(pg.view()), 200);
  // Pixels of a percentage inside "mid" resolve against its definite width.
  EXPECT_EQ(html::layout_px::width(pg.view(), inner, html::length_value::make(10, html::length_value::percent)), 20);
}

}  // namespace
