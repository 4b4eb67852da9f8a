// Drawing and hit testing of a block's children: the layers around the flow, floats left to their
// context, culling by bisection and the paint area, the clip flag, exact and nearest hits, the
// overlapping-children walk, the distance to a segment and the children read as table rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element_geometry.h"
#include "html/layout/block_drawing.h"
#include "html/layout/block_hit_testing.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/layout_fixture.h"
#include "tests/html/layout/recording_block.h"

namespace {

using layout_test::page;
using point = gool::geom::point_t<int>;

// Retypes every element of the ids into the recording class and places its box by hand.
void place(page& pg, const char* id, int x, int y, int w, int h) {
  html::element* e = pg.find(id);
  e->retype(recording_block::instance());
  e->ldata->x = x, e->ldata->y = y, e->ldata->width = w, e->ldata->height = h;
}

std::string painted() {
  std::string out;
  for (const std::string& s : recording_block::log) out += (out.empty() ? "" : " ") + s.substr(0, s.find('@'));
  return out;
}

struct drawing : ::testing::Test {
  void SetUp() override {
    recording_block::log.clear();
    recording_block::probes.clear();
  }
};

using BlockDrawing = drawing;

TEST_F(BlockDrawing, NegativeZBeforeTheFlowTheRestAfterAndNoFloats) {
  page pg(R"(<div id=c style="position:relative"><div id=lo style="position:absolute; z-index:-1"></div>
    <div id=a></div><div id=f style="float:left"></div><div id=b></div>
    <div id=zero style="position:absolute; z-index:0"></div></div>)");
  pg.lay_out();
  pg.view()->client_size = {300, 200};
  place(pg, "c", 0, 0, 300, 100);
  place(pg, "a", 0, 0, 300, 20);
  place(pg, "f", 0, 20, 50, 50);
  place(pg, "b", 0, 20, 300, 20);
  place(pg, "lo", 5, 5, 10, 10);
  place(pg, "zero", 5, 5, 10, 10);
  html::element* c = pg.find("c");
  for (const char* id : {"lo", "zero"}) html::register_positioned(pg.view(), pg.find(id));
  gool_test::recording_graphics g(300, 200);
  c->draw_content(pg.view(), &g, {10, 30});
  EXPECT_EQ(painted(), "lo a b zero");
  EXPECT_EQ(recording_block::log[1], "a@10,30");
  EXPECT_EQ(recording_block::log[2], "b@10,50");
}

TEST_F(BlockDrawing, ScrolledClippingBlockPaintsOnlyWhatShowsAndProbesFew) {
  std::string markup = "<div id=c style=\"overflow:hidden\">";
  for (int i = 0; i < 100; ++i) markup += "<div id=k" + std::to_string(i) + "></div>";
  markup += "<div id=far></div></div>";
  page pg(markup);
  pg.lay_out();
  pg.view()->client_size = {300, 200};
  place(pg, "c", 0, 0, 300, 200);
  for (int i = 0; i < 100; ++i) place(pg, ("k" + std::to_string(i)).c_str(), 0, i * 20, 300, 20);
  place(pg, "far", 0, 10000, 300, 20);
  pg.find("c")->ldata->vpos = 1000;  // scrolled: children 50 to 59 show
  gool_test::recording_graphics g(300, 200);
  draw_block_children(pg.view(), pg.find("c"), &g, {0, 0}, true);
  EXPECT_EQ(painted(), "k50 k51 k52 k53 k54 k55 k56 k57 k58 k59");
  EXPECT_EQ(recording_block::log.front(), "k50@0,0");
  int above = 0;
  for (const std::string& p : recording_block::probes)
    if (p != "c" && p != "far" && std::stoi(p.substr(1)) < 50) ++above;
  EXPECT_LT(above, 12);  // bisection, not a walk over the fifty children above
  EXPECT_EQ(std::count(recording_block::probes.begin(), recording_block::probes.end(), "far"), 0);

  // A transformed surface paints every child: no bisection, no culling.
  recording_block::log.clear();
  g.transform_by(gool::affine::scaling(2, 2));
  draw_block_children(pg.view(), pg.find("c"), &g, {0, 0}, true);
  EXPECT_EQ(recording_block::log.size(), 101u);
}

TEST_F(BlockDrawing, AnEmptyClipBoxPaintsOnlyWithoutClipping) {
  page pg(R"(<div id=c style="overflow:hidden"><div id=a></div></div>)");
  pg.lay_out();
  pg.view()->client_size = {300, 200};
  place(pg, "c", 0, 0, 0, 0);
  place(pg, "a", 0, 0, 50, 20);
  gool_test::recording_graphics g(300, 200);
  draw_block_children(pg.view(), pg.find("c"), &g, {0, 0}, true);
  EXPECT_EQ(painted(), "");
  draw_block_children(pg.view(), pg.find("c"), &g, {0, 0}, false);
  EXPECT_EQ(painted(), "a");
}

TEST_F(BlockDrawing, AVisibleOverflowPaintsChildrenOutsideTheBox) {
  page pg(R"(<div id=c><div id=a></div></div>)");
  pg.lay_out();
  pg.view()->client_size = {300, 200};
  place(pg, "c", 0, 0, 100, 10);
  place(pg, "a", 150, 50, 50, 20);  // outside c's 100 x 10 box
  gool_test::recording_graphics g(300, 200);
  draw_block_children(pg.view(), pg.find("c"), &g, {0, 0}, true);
  EXPECT_EQ(painted(), "a");
  recording_block::log.clear();
  draw_block_children_unordered(pg.view(), pg.find("c"), &g, {0, 0}, true);
  EXPECT_EQ(painted(), "a");
}

TEST(BlockHitTesting, ExactAndNearestAroundAGap) {
  page pg(R"(<div id=c><div id=a></div><div id=b></div></div>)");
  pg.lay_out();
  place(pg, "c", 0, 0, 100, 100);
  place(pg, "a", 0, 0, 100, 20);
  place(pg, "b", 0, 30, 100, 20);
  html::view* v = pg.view();
  html::element *c = pg.find("c"), *a = pg.find("a"), *b = pg.find("b");
  EXPECT_EQ(c->child_at_point(v, {5, 10}, true), a);
  EXPECT_EQ(c->child_at_point(v, {5, 35}, true), b);
  EXPECT_EQ(c->child_at_point(v, {5, 25}, true), nullptr);  // the gap
  EXPECT_EQ(c->child_at_point(v, {5, 25}, false), b);      // nearest: the child below it
  EXPECT_EQ(c->child_at_point(v, {150, 10}, true), nullptr);
  EXPECT_EQ(c->child_at_point(v, {5, 80}, false), nullptr);  // below every child
  // Through the element: its content point reaches the child.
  EXPECT_EQ(c->element_at(v, {5, 35}, true), b);
  EXPECT_EQ(c->element_at(v, {5, 25}, true), c);
}

TEST(BlockHitTesting, OverlappingChildrenLastFirstAndNearestByDistance) {
  page pg(R"(<div id=c><div id=a></div><div id=b></div><div id=d></div></div>)");
  pg.lay_out();
  place(pg, "c", 0, 0, 200, 200);
  place(pg, "a", 0, 0, 50, 50);
  place(pg, "b", 25, 25, 50, 50);   // overlaps a
  place(pg, "d", 150, 0, 50, 50);
  html::view* v = pg.view();
  html::element *c = pg.find("c"), *a = pg.find("a"), *b = pg.find("b"), *d = pg.find("d");
  c->flags |= html::flag_child_transform;
  EXPECT_EQ(c->child_at_point(v, {30, 30}, true), b);  // the later child is on top
  EXPECT_EQ(c->child_at_point(v, {10, 10}, true), a);
  EXPECT_EQ(c->child_at_point(v, {110, 10}, true), nullptr);
  EXPECT_EQ(c->child_at_point(v, {130, 10}, false), d);  // 20 from d, 58 from b
  EXPECT_EQ(c->child_at_point(v, {112, 80}, false), b);   // 38 from b's corner, 49 from d's
  place(pg, "d", 136, 25, 50, 50);
  EXPECT_EQ(c->child_at_point(v, {105, 50}, false), d);  // 31 from each: the later child stays
}

TEST(BlockHitTesting, DistanceToSegment) {
  struct row {
    point a, b, p;
    int distance;
    point nearest;
  } rows[] = {
      {{0, 0}, {0, 0}, {3, 4}, 5, {0, 0}},          // a degenerate segment
      {{0, 0}, {10, 0}, {-3, 4}, 5, {0, 0}},        // before a
      {{0, 0}, {10, 0}, {13, 4}, 5, {10, 0}},       // after b
      {{0, 0}, {10, 0}, {5, 7}, 7, {5, 0}},
      {{0, 0}, {3, 0}, {1, 5}, 5, {0, 0}},          // t = 1/3: k = 333, 3 * 333 / 1000 = 0
      {{0, 0}, {1000, 0}, {500, 2}, 2, {500, 0}},
  };
  for (const row& r : rows) {
    html::segment_distance d = html::distance_to_segment(r.a, r.b, r.p);
    EXPECT_EQ(d.distance, r.distance);
    EXPECT_EQ(d.nearest, r.nearest);
  }
  // The far corners of the plane: squared distances in 64 bits, no overflow.
  html::segment_distance far = html::distance_to_segment({INT_MIN, INT_MIN}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX});
  EXPECT_EQ(far.distance, INT_MAX);
  html::segment_distance line = html::distance_to_segment({INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MAX});
  EXPECT_EQ(line.distance, INT_MAX);
}

TEST(BlockHitTesting, ChildrenAsRows) {
  page pg(R"(<div id=c><div id=a></div><div id=b></div></div>)");
  pg.lay_out();
  place(pg, "a", 0, 0, 100, 20);
  place(pg, "b", 0, 20, 100, 30);
  html::element *c = pg.find("c"), *a = pg.find("a"), *b = pg.find("b");
  EXPECT_EQ(c->row_count(), 2);
  EXPECT_EQ(c->column_count(), 1);
  EXPECT_EQ(c->cell_at(0, 0), a);
  EXPECT_EQ(c->cell_at(1, 0), b);
  EXPECT_EQ(c->cell_at(1, 1), nullptr);
  EXPECT_EQ(c->cell_at(2, 0), nullptr);
  html::element_list rows;
  rows.push(tool::handle<html::element>(c));
  c->collect_rows(rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].ptr(), b);
  int32_t top = 0, bottom = 0;
  EXPECT_TRUE(html::block_row_extent(pg.view(), c, 1, top, bottom));
  EXPECT_EQ(top, 20);
  EXPECT_EQ(bottom, 49);
  EXPECT_FALSE(html::block_row_extent(pg.view(), c, 2, top, bottom));
}

}  // namespace
