// Positioned boxes: absolute children placed in their container's padding box by their insets
// ("*" offsets shared with the size, an automatic width weighing 0.1*, an automatic height
// nothing), the mapped insets, the static position, relative children moved but never resized,
// the list laid out from the height pass and a deferred layout, popups sized into an available
// size, and the text-overflow tests.
#include <gtest/gtest.h>

#include <string>

#include "html/css/style.h"
#include "html/dom/element_geometry.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/layout/positioned_boxes.h"
#include "html/layout/positioned_list.h"
#include "html/view/view.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using layout_test::page;
using point = gool::geom::point_t<int>;

// A page laid out at 400 × 600; #c is a relative 400 × 200 container unless the style says more.
struct placed_page : page {
  placed_page(const std::string& style, const std::string& body, int width = 400)
      : page("<html><head><style>html, body { margin: 0; padding: 0 } #c { position: relative; height: 200px } " +
             style + "</style></head><body>" + body + "</body></html>") {
    lay_out();
    html::current_view_scope scope(view());
    doc()->layout_at_size(view(), {width, 600});
  }
  // The placed position in the container's content coordinates and the content size.
  std::string placed(const char* id) {
    html::element* e = find(id);
    html::element* c = e->rare().positioned_in.ptr();
    html::positioned_list* list = c ? html::positioned_list::of(c) : nullptr;
    int i = list ? list->index_of(e) : -1;
    if (i < 0) return "not listed";
    const html::layout_data& d = *e->ldata;
    return std::to_string(list->entries[i].x) + "," + std::to_string(list->entries[i].y) + " " +
           std::to_string(d.width) + "x" + std::to_string(d.height);
  }
};

struct placement_case {
  const char* name;
  const char* style;  // for #p inside #c
  const char* expected;
};

TEST(PositionedBoxes, AbsolutePlacementTable) {
  const placement_case cases[] = {
      {"left and right 1* around a 200px width centre it", "left: 1*; right: 1*; width: 200px; top: 0; height: 20px",
       "100,0 200x20"},
      {"left and right 10px fill the area less 20 and the insets",
       "left: 10px; right: 10px; top: 0; padding: 5px; border: 1px solid", "16,6 368x0"},
      {"right and bottom place the box from the far edges", "right: 10px; bottom: 10px; width: 50px; height: 30px",
       "340,160 50x30"},
      {"top and bottom stretch the height", "top: 10px; bottom: 10px; left: 0; width: 10px", "0,10 10x180"},
      {"margins count in front of the box", "left: 10px; top: 10px; margin: 3px; width: 10px; height: 10px",
       "13,13 10x10"},
      {"percentages resolve against the area", "left: 50%; top: 25%; width: 10px; height: 10px", "200,50 10x10"},
      {"an automatic width weighs a tenth of 1*", "left: 1*; top: 0; height: 10px", "363,0 37x10"},
      {"a 1* width shares evenly with a 1* left", "left: 1*; width: 1*; top: 0; height: 10px", "200,0 200x10"},
      {"top and bottom 1* centre a fixed height", "top: 1*; bottom: 1*; height: 20px; left: 0; width: 10px",
       "0,90 10x20"},
      {"left-to-right mapping exchanges left and right",
       "mapping: left-to-right(layout); left: 10px; width: 50px; top: 0; height: 10px", "340,0 50x10"},
      {"top-to-right mapping rotates the insets: top from left, right from top",
       "mapping: top-to-right(layout); left: 30px; top: 5px; width: 50px; height: 10px", "345,30 50x10"},
      {"auto offsets convert like lengths (to 0)", "left: auto; top: auto; width: 20px; height: 20px", "0,0 20x20"},
  };
  for (const placement_case& c : cases) {
    SCOPED_TRACE(c.name);
    placed_page pg(std::string("#p { position: absolute; ") + c.style + " }", "<div id=c><div id=p></div></div>");
    EXPECT_EQ(pg.placed("p"), c.expected);
  }
}

TEST(PositionedBoxes, AnAutomaticHeightKeepsItsContentHeight) {
  // top: 1* takes everything the content's 50 pixels leave; the height itself weighs nothing.
  placed_page pg("#p { position: absolute; top: 1*; left: 0; width: 10px } #in { height: 50px }",
                 "<div id=c><div id=p><div id=in></div></div></div>");
  EXPECT_EQ(pg.placed("p"), "0,150 10x50");
}

TEST(PositionedBoxes, TheAreaIsThePaddingBoxInsideTheBars) {
  // Paddings outside the size widen the area; border-box sizing keeps the inner borders out.
  placed_page padded("#c { padding: 20px; width: 300px } #p { position: absolute; left: 0; top: 0; right: 0 }",
                     "<div id=c><div id=p></div></div>");
  EXPECT_EQ(padded.placed("p"), "-20,-20 340x0");
  placed_page bordered("#c { box-sizing: border-box; border: 4px solid; width: 300px }"
                       " #p { position: absolute; left: 0; top: 0; right: 0 }",
                       "<div id=c><div id=p></div></div>");
  EXPECT_EQ(bordered.placed("p"), "4,4 292x0");
  // A vertical scroll bar (10 wide without a window) narrows the area.
  placed_page scrolled("#c { overflow: scroll; width: 300px } #p { position: absolute; left: 0; top: 0; right: 0 }",
                       "<div id=c><div id=p></div></div>");
  EXPECT_EQ(scrolled.placed("p"), "0,0 290x0");
}

TEST(PositionedBoxes, StaticPositionAndWidth) {
  // Without insets the child stays where the flow put it, through a static wrapper with margins,
  // and takes its shrink-to-fit width.
  placed_page pg("#w { margin-left: 11px; padding-top: 3px } #before { height: 5px }"
                 " #p { position: absolute; height: 10px } #p > div { width: 60px }",
                 "<div id=c><div id=w><div id=before></div><div id=p><div></div></div></div></div>");
  EXPECT_EQ(pg.placed("p"), "11,8 60x10");
  // A set left with no top keeps the static y.
  placed_page left_only("#before { height: 5px } #p { position: absolute; left: 30px; width: 10px; height: 10px }",
                        "<div id=c><div id=before></div><div id=p></div></div>");
  EXPECT_EQ(left_only.placed("p"), "30,5 10x10");
}

TEST(PositionedBoxes, RelativeChildrenMoveButKeepTheirSize) {
  struct row {
    const char* style;
    const char* expected;
  } rows[] = {
      {"left: 5px; top: 7px", "5,17 400x10"},
      {"right: 5px; bottom: 7px", "-5,3 400x10"},
      {"left: auto; right: 5px", "-5,10 400x10"},
      {"left: 5px; right: 50px; width: 1*", "5,10 400x10"},  // left wins; never resized
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    placed_page pg(std::string("#a { height: 10px } #r { position: relative; height: 10px; ") + r.style + " }",
                   "<div id=c><div id=a></div><div id=r></div></div>");
    EXPECT_EQ(pg.placed("r"), r.expected);
    EXPECT_EQ(pg.find("r")->position(), (point{0, 10}));  // the flow position stays
  }
}

TEST(PositionedBoxes, RepeatedHeightPassesDoNotMoveRelativeChildrenFurther) {
  placed_page pg("#r { position: relative; left: 5px; top: 5px; height: 10px }", "<div id=c><div id=r></div></div>");
  html::element* c = pg.find("c");
  html::current_view_scope scope(pg.view());
  c->set_height(pg.view(), 200);
  c->set_height(pg.view(), 200);
  EXPECT_EQ(pg.placed("r"), "5,5 400x10");
}

TEST(PositionedBoxes, FixedChildrenArePlacedInTheDocument) {
  placed_page pg("#f { position: fixed; right: 0; bottom: 0; width: 30px; height: 20px }",
                 "<div id=c><div id=f></div></div>");
  EXPECT_EQ(pg.find("f")->rare().positioned_in.ptr(), static_cast<html::element*>(pg.doc()));
  EXPECT_EQ(pg.placed("f"), "370,580 30x20");
}

TEST(PositionedBoxes, DeferredLayoutPlacesThePositionedChildren) {
  placed_page pg("#c { overflow: hidden } #p { position: absolute; left: 1*; right: 1*; width: 100px; height: 10px }",
                 "<div id=c><div id=p></div></div>");
  html::element* c = pg.find("c");
  html::current_view_scope scope(pg.view());
  c->flags |= html::flag_deferrable;
  c->set_width(pg.view(), 300);
  c->set_height(pg.view(), 200);
  EXPECT_EQ(pg.placed("p"), "150,0 100x10");  // not yet placed at the new width
  EXPECT_EQ(pg.view()->fire_timers(), 1);
  EXPECT_EQ(pg.placed("p"), "100,0 100x10");
}

TEST(PositionedBoxes, PopupsSizedIntoAnAvailableSize) {
  struct row {
    const char* style;
    point available, maximum;
    const char* expected;
  } rows[] = {
      // The maximum is cut by the inner insets first: 160 − 2 × 5 = 150.
      {"width: 200px; height: 20px; padding: 5px", {300, 100}, {160, 100}, "150x20"},
      {"width: 1*; height: 20px; padding: 5px", {300, 100}, {160, 100}, "290x20"},
      {"width: 1*; height: 1*; margin: 10px 1*", {300, 100}, {1000, 1000}, "100x80"},
      {"height: 20px", {300, 100}, {1000, 1000}, "50x20"},  // shrink-to-fit
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    placed_page pg(std::string("#u { ") + r.style + " }", "<div id=u><div style='width: 50px'></div></div>");
    html::element* u = pg.find("u");
    html::current_view_scope scope(pg.view());
    html::layout_positioned(pg.view(), u, r.available, r.maximum);
    EXPECT_EQ(std::to_string(u->ldata->width) + "x" + std::to_string(u->ldata->height), r.expected);
  }
}

TEST(PositionedBoxes, OverflownTests) {
  struct row {
    const char* style;
    bool x, y;
  } rows[] = {
      {"overflow: hidden; white-space: nowrap; text-overflow: ellipsis; width: 10px", true, false},
      {"overflow: hidden; white-space: nowrap; text-overflow: clip; width: 10px", false, false},
      {"overflow: visible; white-space: nowrap; text-overflow: ellipsis; width: 10px", false, false},
      {"overflow: hidden; white-space: normal; text-overflow: ellipsis; width: 10px; height: 5px", false, true},
      {"overflow: hidden; white-space: normal; text-overflow: ellipsis; width: 10px; height: 50px", false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.style);
    placed_page pg(std::string("#t { ") + r.style + " } #t > div { width: 40px; height: 20px }",
                   "<div id=t><div></div></div>");
    html::current_view_scope scope(pg.view());
    EXPECT_EQ(html::is_overflown_x(pg.view(), pg.find("t")), r.x);
    EXPECT_EQ(html::is_overflown_y(pg.view(), pg.find("t")), r.y);
  }
}

}  // namespace
