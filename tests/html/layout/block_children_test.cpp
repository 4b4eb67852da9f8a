// Drawing and hit testing of a block's children: the layers around the flow, floats left to their
// context, culling by bisection and the paint area, the clip flag, exact and nearest hits, the
// overlapping-children walk, the distance to a segment, caret positions at a point, free spans
// beside floats and the children read as table rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "gool/clip_guard.h"
#include "html/css/style.h"
#include "html/dom/block.h"
#include "html/dom/element_geometry.h"
#include "html/layout/block_drawing.h"
#include "html/layout/block_hit_testing.h"
#include "html/layout/block_layout_data.h"
#include "html/layout/selection_mark.h"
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
  c->paint_content(pg.view(), &g, {10, 30}, true);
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

// The block's outline pass runs after the flow and before the upper positioned layer when its
// children counted outlines: on the block's own guard when it clips, else on the surface; a block
// that pushed no clip inside another clip reads the surface's own count, not the outer guard's.
TEST_F(BlockDrawing, DeferredOutlinesPaintAfterTheFlowBeforeTheUpperLayer) {
  struct row {
    const char* what;
    const char* overflow;
    bool a_outlined;
    bool outer_clip;         // the surface already has a clip pushed around the block
    uint32_t surface_count;  // the surface's own count before the block paints
    bool pass;
    uint32_t surface_after;  // the surface's own count afterwards
  } rows[] = {
      {"no outline anywhere", "visible", false, false, 0, false, 0},
      {"unclipped: the child's outline is counted on the surface", "visible", true, false, 0, true, 1},
      {"clipped: counted on the block's own guard", "hidden", true, false, 0, true, 0},
      {"clipped inside an outer clip: still its own guard", "hidden", true, true, 0, true, 0},
      {"unclipped inside an outer clip: the outer guard counts, the surface has none", "visible", true, true, 0,
       false, 0},
      {"unclipped: an earlier count on the surface runs the pass", "visible", false, false, 3, true, 3},
      {"clipped: the surface's count is not the block's", "hidden", false, false, 3, false, 3},
  };
  recording_block::log_outlines = true;
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    page pg(std::string("<div id=c style=\"position:relative; overflow:") + r.overflow +
            R"("><div id=lo style="position:absolute; z-index:-1"></div><div id=a></div>
      <div id=zero style="position:absolute; z-index:0"></div></div>)");
    pg.lay_out();
    pg.view()->client_size = {300, 200};
    place(pg, "c", 0, 0, 300, 100);
    place(pg, "a", 0, 0, 300, 20);
    place(pg, "lo", 5, 5, 10, 10);
    place(pg, "zero", 5, 5, 10, 10);
    for (const char* id : {"lo", "zero"}) html::register_positioned(pg.view(), pg.find(id));
    gool_test::recording_graphics g(300, 200);
    g.pending_outlines = r.surface_count;
    recording_block::outlined.clear();
    if (r.a_outlined) recording_block::outlined.push_back("a");
    recording_block::log.clear();
    {
      gool::clip_guard outer(g, {0, 0, 299, 199}, r.outer_clip, 1);
      pg.find("c")->paint_content(pg.view(), &g, {10, 30}, true);
      if (r.outer_clip) {
        EXPECT_EQ(outer.pending_outlines, r.overflow == std::string("visible") ? 1u : 0u);
      }
    }
    // Positioned children always run their own outlines; the block's pass only with a count.
    EXPECT_EQ(recording_block::joined(),
              std::string("lo@15,35 lo.outlines@15,35 a@10,30 ") + (r.pass ? "c.outlines@10,30 " : "") +
                  "zero@15,35 zero.outlines@15,35");
    EXPECT_EQ(g.pending_outlines, r.surface_after);
  }
  recording_block::log_outlines = false;
  recording_block::outlined.clear();
}

TEST(SelectionMark, SquareOfTheFontSizeAtTheTopOrBottom) {
  page pg(R"(<div id=t style="font-size:10px"><span id=s></span></div><div id=u></div>)");
  pg.lay_out();
  place(pg, "t", 0, 0, 100, 50);
  html::element *t = pg.find("t"), *u = pg.find("u");
  html::bookmark none;
  struct row {
    const char* what;
    html::bookmark caret, anchor;
    int kind;
    gool::geom::rect_t<int> box;
  } rows[] = {
      {"caret before the element: the top edge", {t, 0, false}, {}, 1, {5, 7, 14, 16}},
      {"caret at the end: the bottom edge", {t, 0, true}, {}, 1, {5, 47, 14, 56}},
      {"an index past the last child is the end", {t, 1, false}, {}, 1, {5, 47, 14, 56}},
      {"a caret without an index, a placed anchor: still valid", {t, html::bookmark::unset, false}, {u, 0, false}, 1,
       {5, 7, 14, 16}},
      {"a text selection draws no mark", {t, 0, false}, {}, 2, {0, 0, -1, -1}},
      {"the caret in another element", {u, 0, false}, {}, 1, {0, 0, -1, -1}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(html::selection_mark_box(pg.view(), t, {5, 7}, r.caret, r.anchor, r.kind), r.box);
  }
  tool::handle<html::element> loose(new html::element(uint32_t(html::tag::t_div)));  // no parent
  EXPECT_TRUE(html::selection_is_valid({t, 0, false}, none));
  EXPECT_TRUE(html::selection_is_valid({loose, 0, false}, {u, 0, false}));
  EXPECT_FALSE(html::selection_is_valid({loose, 0, false}, {t, html::bookmark::unset, false}));
  EXPECT_FALSE(html::selection_is_valid(none, none));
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

// A placed block that holds caret positions: the position at a point is {itself, x, y > 10}.
class caret_block : public recording_block {
 public:
  static const caret_block& instance() {
    static const caret_block cls;
    return cls;
  }
  bool is_text_block(html::element*) const override { return true; }
  html::bookmark position_at_point(html::element* self, html::view*, point pt) const override {
    return html::bookmark(self, pt.x, pt.y > 10);
  }
  bool is_caret_stop_backward(html::node*, html::view*, const html::bookmark&) const override { return true; }
};

TEST(BlockHitTesting, PositionAtPoint) {
  page pg(R"(<div id=c><div id=a></div><div id=b></div></div><div id=e></div><div id=f><div id=g></div></div>)");
  pg.lay_out();
  place(pg, "c", 0, 0, 200, 100);
  place(pg, "a", 10, 10, 100, 20);
  place(pg, "b", 10, 40, 100, 20);
  place(pg, "e", 0, 0, 200, 50);
  place(pg, "f", 0, 0, 200, 100);
  place(pg, "g", 0, 10, 100, 20);
  pg.find("a")->retype(caret_block::instance());
  pg.find("b")->retype(caret_block::instance());
  html::view* v = pg.view();
  html::element *c = pg.find("c"), *a = pg.find("a"), *b = pg.find("b"), *e = pg.find("e"), *f = pg.find("f");
  struct row {
    const char* what;
    html::element* block;
    point pt;
    html::element* node;
    int pos;
    bool after;
  } rows[] = {
      {"beside a text child, in the padding: its own position", c, {150, 15}, a, 140, false},
      {"in the gap: the child below answers", c, {20, 35}, b, 10, false},
      {"below the last child: the last child", c, {20, 90}, b, 10, true},
      {"an empty block: before it left of its middle", e, {98, 20}, e, 0, false},
      {"an empty block: after it from the middle (199 / 2 = 99) on", e, {99, 20}, e, 0, true},
      {"a child without a caret position: the block itself", f, {150, 90}, f, 0, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    html::bookmark at = r.block->position_at_point(v, r.pt);
    EXPECT_EQ(at.node.ptr(), static_cast<html::node*>(r.node));
    EXPECT_EQ(at.pos, r.pos);
    EXPECT_EQ(at.after, r.after);
  }
}

TEST(BlockHitTesting, FreeSpanForADescendantBesideTheFloats) {
  page pg("<html><head><style>html, body { margin: 0; padding: 0 } #o { overflow: hidden; width: 300px }"
          " #l { float: left; width: 100px; height: 50px; margin-right: 10px } #d { height: 80px; padding: 0 5px }"
          "</style></head><body><div id=o><div id=l></div><div id=d></div></div></body></html>");
  pg.lay_out();
  {
    html::current_view_scope scope(pg.view());
    pg.doc()->layout_at_size(pg.view(), {300, 600});
  }
  html::element *o = pg.find("o"), *d = pg.find("d");
  ASSERT_EQ(d->ldata->x, 5);  // the content starts inside the left padding
  struct row {
    const char* what;
    html::float_range range;
    html::float_span in, out;
  } rows[] = {
      {"at the float's height: right of its margin box (110 in o, 105 in d)", {10, 20}, {-50, 400}, {105, 289}},
      {"below the float: only the descendant's content", {60, 70}, {-50, 400}, {0, 289}},
      {"a narrower span of the caller stays", {10, 20}, {150, 200}, {150, 200}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    html::float_span span = r.in;
    html::block_free_span_for(pg.view(), o, r.range, d, span);
    EXPECT_EQ(span, r.out);
  }
  html::float_span span{-50, 400};  // a block without floats leaves the span alone
  html::block_free_span_for(pg.view(), d, {10, 20}, d, span);
  EXPECT_EQ(span, (html::float_span{-50, 400}));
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

  html::element_list one;
  html::block_collect_row(c, 1, one);
  html::block_collect_row(c, 5, one);  // out of range: a null entry
  ASSERT_EQ(one.size(), 2u);
  EXPECT_EQ(one[0].ptr(), b);
  EXPECT_EQ(one[1].ptr(), nullptr);
  c->ldata->width = 80;
  c->ldata->min_content_width = 120;
  int32_t left = -1, right = -1;
  html::block_column_extent(c, left, right);
  EXPECT_EQ(left, 0);
  EXPECT_EQ(right, 120);
  int row = -1, column = -1;
  EXPECT_TRUE(html::block_row_at_y(pg.view(), c, 25, row));
  EXPECT_EQ(row, 1);
  EXPECT_TRUE(html::block_row_at_y(pg.view(), c, 5, row));
  EXPECT_EQ(row, 0);
  EXPECT_FALSE(html::block_row_at_y(pg.view(), c, 500, row));  // below every row
  EXPECT_TRUE(html::block_first_column(c, column));
  EXPECT_EQ(column, 0);
  EXPECT_FALSE(html::block_first_column(a, column));
}

}  // namespace
