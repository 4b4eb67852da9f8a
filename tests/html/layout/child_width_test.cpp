// A child's used width inside an available width: box metrics by box-sizing, the '1*' width of
// blocks, "*" margins sharing the free width in block containers only, min and max widths,
// floats and inline-blocks shrink-wrapped, percentages of a zero width, fixed elements.
#include <gtest/gtest.h>

#include "html/dom/block.h"
#include "html/dom/element.h"
#include "html/dom/layout_data.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using layout_test::page;

// A container that answers the horizontal kind (2), as the horizontal layout class will.
class horizontal_kind_class : public html::block_class {
 public:
  int layout_kind(html::element*) const override { return 2; }
};
const horizontal_kind_class horizontal_kind;

struct width_case {
  bool horizontal_parent;
  const char* style;
  int32_t available;
  int32_t max_content;  // of the child, as if measured
  int32_t width, margin_left, margin_right;
};

TEST(ChildWidth, UsedWidthTable) {
  const width_case cases[] = {
      {false, "margin-left:10px; margin-right:20px", 300, 0, 270, 10, 20},
      {false, "margin-left:1*; margin-right:1*; width:100px", 300, 0, 100, 100, 100},
      {false, "margin-left:1*; margin-right:3*; width:100px", 300, 0, 100, 50, 150},
      {false, "min-width:200px; max-width:100px", 300, 0, 200, 0, 0},
      {false, "width:50%", 300, 0, 150, 0, 0},
      {false, "width:40px; max-width:30px", 300, 0, 30, 0, 0},
      {false, "float:left", 300, 120, 120, 0, 0},
      {false, "float:left; margin-left:10px; padding:5px", 100, 500, 80, 10, 0},
      {false, "display:inline-block", 100, 500, 500, 0, 0},  // not narrowed to the available width
      {false, "display:inline-block; width:50%", 0, 70, 70, 0, 0},  // 50% of 0 behaves like unset
      {true, "margin-left:1*; margin-right:1*; width:100px", 300, 0, 100, 0, 0},  // margins keep out
      {true, "margin-left:10px", 300, 0, 290, 10, 0},
  };
  for (const width_case& c : cases) {
    SCOPED_TRACE(std::string(c.horizontal_parent ? "horizontal / " : "block / ") + c.style);
    page pg(std::string("<html><body><div id=p><div id=c style='") + c.style + "'></div><div></div></div></body></html>");
    pg.lay_out();
    if (c.horizontal_parent) pg.find("p")->retype(horizontal_kind);
    html::element* child = pg.find("c");
    html::layout_data& d = *child->ldata;
    d.min_content_width = 0;
    d.max_content_width = c.max_content;
    gool::geom::point_t<int> available{c.available, 0};
    EXPECT_EQ(html::element::compute_used_width(pg.view(), child, nullptr, available), c.width);
    EXPECT_EQ(d.margin[0], c.margin_left);
    EXPECT_EQ(d.margin[2], c.margin_right);
  }
}

TEST(ChildWidth, MetricsFollowBoxSizing) {
  page pg("<html><body><div id=a style='padding:6px; border:2px solid; margin:1px'></div>"
          "<div id=b style='overflow:auto; padding:6px; border:2px solid'></div>"
          "<div id=c style='box-sizing:border-box; padding:6px; border:2px solid'></div></body></html>");
  pg.lay_out();
  struct expect {
    const char* id;
    int32_t outer_padding, inner_padding, outer_border, inner_border;
  } rows[] = {{"a", 6, 0, 2, 0}, {"b", 0, 6, 2, 0}, {"c", 0, 6, 0, 2}};
  for (const expect& r : rows) {
    SCOPED_TRACE(r.id);
    html::element* e = pg.find(r.id);
    gool::geom::point_t<int> available{300, 0};
    html::element::compute_used_width(pg.view(), e, nullptr, available);
    const html::layout_data& d = *e->ldata;
    for (int side = 0; side < 4; ++side) {
      EXPECT_EQ(d.outer_padding[side], r.outer_padding) << side;
      EXPECT_EQ(d.inner_padding[side], r.inner_padding) << side;
      EXPECT_EQ(d.outer_border[side], r.outer_border) << side;
      EXPECT_EQ(d.inner_border[side], r.inner_border) << side;
    }
  }
}

TEST(ChildWidth, MarginBoundsAndLimits) {
  page pg("<html><body><div id=c style='margin-left:1*; margin-right:1*; width:100px'></div></body></html>");
  pg.lay_out();
  html::element* c = pg.find("c");
  // The limits record carries the max parts of the lengths; unused groups are 0.
  html::box_limits limits = c->horizontal_metrics(pg.view(), {300, 0});
  EXPECT_EQ(limits.at[html::box_limits::margin_start], html::box_limits::not_set);
  EXPECT_EQ(limits.at[html::box_limits::inner_padding_start], 0);
  EXPECT_EQ(limits.at[html::box_limits::inner_border_start], 0);
}

TEST(ChildWidth, FixedElementTakesItsDocumentSize) {
  page pg("<html><body><div id=c style='position:fixed; width:50%'></div></body></html>");
  pg.lay_out();
  html::element* c = pg.find("c");
  pg.doc()->ldata->width = 800;
  pg.doc()->ldata->height = 600;
  gool::geom::point_t<int> available{100, 50};
  EXPECT_EQ(html::element::compute_used_width(pg.view(), c, nullptr, available), 400);
  EXPECT_EQ(available.x, 800);
  EXPECT_EQ(available.y, 600);
}

// A block whose behaviour answers an automatic width of 120.
class behaviour_width_class : public html::block_class {
 public:
  int behavior_auto_width(html::element*, html::view*) const override { return 120; }
};
const behaviour_width_class behaviour_width;

TEST(ChildWidth, BehaviourWidthOfAnAutoWidth) {
  struct row {
    const char* style;
    int32_t width;
  } rows[] = {
      {"width:auto", 120},                        // a block: '1*' up to the behaviour's width
      {"width:auto; display:inline-block", 120},  // other displays take it as it is
      {"width:auto; display:inline-block; margin-left:1*", 120},
      {"", 300},                                  // no "auto": the behaviour is not asked
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    page pg(std::string("<html><body><div id=p><div id=c style='") + r.style + "'></div><div></div></div></body></html>");
    pg.lay_out();
    html::element* child = pg.find("c");
    child->retype(behaviour_width);
    child->ldata->min_content_width = child->ldata->max_content_width = 10;
    gool::geom::point_t<int> available{300, 0};
    EXPECT_EQ(html::element::compute_used_width(pg.view(), child, nullptr, available), r.width);
    EXPECT_EQ(child->used_width_in(pg.view(), 300), r.style[0] ? 120 : 10);
  }
}

}  // namespace
