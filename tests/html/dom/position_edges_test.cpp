// Positions at their edges: indexes far outside their node (the largest i32 values, stale indexes
// kept across an edit) in paths, steps and the range iterator; the block tests; and the caret
// rectangle, the bounding rectangle of a range and the range walker on a laid-out page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom_fixture.h"
#include "html/dom/range_bounds.h"
#include "html/dom/range_iterator.h"
#include "html/dom/range_walker.h"
#include "html/layout/caret_box.h"
#include "html/layout/caret_metrics.h"
#include "tests/html/layout/text_block_fixture.h"

using namespace dom_test;
using html::bookmark;

namespace {

std::vector<int32_t> path(const bookmark& b) {
  html::index_path p;
  b.path_from(p, nullptr);
  return std::vector<int32_t>(p.head(), p.head() + p.size());
}

// <section> (top) > <p> > ["abc", <i/>]
struct small_tree {
  eh top = make("section");
  html::element* p = add(top, make("p"));
  nh abc = text(u"abc");
  eh i = make("i");
  small_tree() {
    p->append(abc, nullptr);
    p->append(i, nullptr);
  }
};

TEST(PositionEdges, HugeIndexesSaturateInPaths) {
  small_tree t;
  constexpr int32_t max = 0x7FFFFFFF;
  // pos × 2 + after in 64 bits, saturated: the largest index sorts last in its node, not first.
  EXPECT_EQ(path(bookmark(t.abc, max, true)), (std::vector<int32_t>{-2, 0, 0, max}));
  EXPECT_EQ(path(bookmark(t.abc, max, false)), (std::vector<int32_t>{-2, 0, 0, max}));
  EXPECT_EQ(path(bookmark(t.abc, -0x7FFFFFFE, false)), (std::vector<int32_t>{-2, 0, 0, int32_t(0x80000000u)}));
  EXPECT_TRUE(bookmark(t.abc, 2, true) < bookmark(t.abc, max, true));
  EXPECT_TRUE(bookmark(t.abc, max, true) < bookmark(t.p, 0, true));
  EXPECT_TRUE(bookmark(t.abc, -5, false) < bookmark(t.abc, 0, false));
  EXPECT_TRUE(bookmark(t.i, max, true).is_in_range(bookmark(t.p, 1, false), bookmark(t.p, 1, true)));
  // The place after the largest index: past a text's end, never before its start; an element's
  // after form folds into the largest index.
  EXPECT_TRUE(t.abc->is_at_end(bookmark(t.abc, max, true)));
  EXPECT_FALSE(t.abc->is_at_start(bookmark(t.abc, max, true)));
  EXPECT_TRUE(bookmark(t.i, max, true).normalized().same_as(bookmark(t.i, max, false)));
}

TEST(PositionEdges, StaleIndexesReadClampedToTheirNode) {
  small_tree t;
  eh empty = make("b");
  add(t.p, empty);
  nh none = text(u"");
  t.p->append(none, nullptr);
  struct clamp_case {
    bookmark in, out;
  };
  const clamp_case cases[] = {
      // Places the node has are kept, the folded end form included.
      {bookmark(t.abc, 3, false), bookmark(t.abc, 3, false)},
      {bookmark(t.abc, 2, true), bookmark(t.abc, 2, true)},
      {bookmark(t.p, 4, false), bookmark(t.p, 4, false)},
      {bookmark(empty, 0, false), bookmark(empty, 0, false)},
      {bookmark(empty, 0, true), bookmark(empty, 0, true)},
      {bookmark(none, 0, false), bookmark(none, 0, false)},
      {bookmark(t.abc, bookmark::unset, true), bookmark(t.abc, bookmark::unset, true)},
      // Past the node: after its last item (the only place of an empty text).
      {bookmark(t.abc, 3, true), bookmark(t.abc, 2, true)},
      {bookmark(t.abc, 0x7FFFFFFF, false), bookmark(t.abc, 2, true)},
      {bookmark(t.abc, -4, true), bookmark(t.abc, 0, false)},
      {bookmark(t.p, 9, false), bookmark(t.p, 3, true)},
      {bookmark(empty, 1, false), bookmark(empty, 0, true)},
      {bookmark(none, 2, true), bookmark(none, 0, false)},
  };
  for (const clamp_case& c : cases) EXPECT_EQ(c.in.clamped(), c.out) << c.in.pos << (c.in.after ? "+" : "");
  // The largest index steps out of the text, in 64 bits.
  bookmark far(t.abc, 0x7FFFFFFF, true);
  char16_t ch = 1;
  EXPECT_TRUE(t.abc->next_char(far, ch));
  EXPECT_EQ(far, bookmark(t.p, 0, true));
  EXPECT_EQ(ch, 0);
}

TEST(PositionEdges, RangeIteratorResumesFromAStalePosition) {
  small_tree t;
  // The caller sets a position past the text's end: the walk goes on from the text's last place.
  html::range_iterator it(bookmark(t.abc, 0, false), bookmark(t.p, 1, true));
  bookmark at;
  ASSERT_TRUE(it.next(at));
  it.current = bookmark(t.abc, 40, true);
  ASSERT_TRUE(it.next(at));
  EXPECT_EQ(at, bookmark(t.p, 0, true));
  // Backward from a stale place inside the range: the characters are not skipped.
  html::range_iterator back(bookmark(t.abc, 0, false), bookmark(t.p, 1, false), false);
  ASSERT_TRUE(back.next(at));
  EXPECT_EQ(at, bookmark(t.p, 0, true));
  back.current = bookmark(t.abc, 40, false);
  ASSERT_TRUE(back.next(at));
  EXPECT_EQ(at, bookmark(t.abc, 2, false));
  // Moved before the start: the walk ends.
  back.current = bookmark(t.top, 0, false);
  EXPECT_FALSE(back.next(at));
}

TEST(PositionEdges, BlockAndInlineBoxEnds) {
  layout_test::text_page pg("<div id=d><span id=s>ab</span><span id=ib style='display:inline-block'>c</span></div>");
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  html::element *d = pg.find("d"), *s = pg.find("s"), *ib = pg.find("ib");
  EXPECT_TRUE(bookmark(d, 0, false).at_block_start(v));
  EXPECT_TRUE(bookmark(d, 1, true).at_block_end(v));
  EXPECT_FALSE(bookmark(d, 0, true).at_block_end(v));
  EXPECT_FALSE(bookmark(s, 0, false).at_block_start(v));  // inline
  EXPECT_FALSE(bookmark(s->child(0), 0, false).at_block_start(v));  // a text
  EXPECT_TRUE(bookmark(ib, 0, false).at_inline_box_start(v));
  EXPECT_FALSE(bookmark(d, 0, false).at_inline_box_start(v));
  // Swap exchanges all three fields.
  bookmark a(d, 1, true), b(s, 0, false);
  bookmark::swap(a, b);
  EXPECT_EQ(a, bookmark(s, 0, false));
  EXPECT_EQ(b, bookmark(d, 1, true));
  EXPECT_EQ(d->base_url(), pg.doc()->url().source);
  EXPECT_TRUE(make("p")->base_url().is_empty());
}

const char* style = "margin:0;padding:0;font:10px x";

// A paragraph at (20, 30) in the view whose content the test scrolls: each character 10 px wide,
// lines 10 px high.
struct caret_page : layout_test::text_page {
  caret_page()
      : text_page(std::string("<div style='") + style + ";padding:30px 0 0 20px'><p id=p style='" + style +
                  ";width:100px;height:10px;overflow:hidden'>abcd</p></div>") {
    html::current_view_scope scope(view());
    doc()->layout_at_size(view(), {320, 240});
  }
  html::element* p() { return find("p"); }
  html::node* t() { return p()->child(0); }
};

TEST(PositionGeometry, CaretRectInViewCoordinates) {
  caret_page pg;
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  html::caret_metrics m;
  ASSERT_TRUE(bookmark(pg.t(), 1, false).caret_metrics(v, m, true));
  ASSERT_EQ(m.element.ptr(), pg.p());
  const gool::geom::point_t<int> at = pg.p()->view_position(v);
  ASSERT_EQ(at, (gool::geom::point_t<int>{20, 30}));
  gool::geom::rect_t<int> box = html::caret_box(m);
  gool::geom::rect_t<int> r = bookmark(pg.t(), 1, false).caret_rect(v);
  EXPECT_EQ(r, (gool::geom::rect_t<int>{box.left + 20, box.top + 30, box.right + 20, box.bottom + 30}));
  EXPECT_EQ(r.left, 30);
  // Scrolled content: the rectangle moves back by the scroll offset.
  pg.p()->ldata->hpos = 7;
  ASSERT_EQ(pg.p()->scroll_position().x, 7);
  EXPECT_EQ(bookmark(pg.t(), 1, false).caret_rect(v).left, 23);
  // No position, no rectangle.
  EXPECT_TRUE(bookmark(pg.t(), bookmark::unset, false).caret_rect(v).empty());
  EXPECT_EQ(bookmark().caret_rect(v), (gool::geom::rect_t<int>{0, 0, -1, -1}));
}

TEST(PositionGeometry, BoundingRectUnitesTheGlyphsOfTheCaretStops) {
  caret_page pg;
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  html::node* t = pg.t();
  html::caret_metrics m;
  ASSERT_TRUE(bookmark(t, 1, false).caret_metrics(v, m, true));
  const int top = m.box_top + 30, bottom = m.box_bottom + 30;
  // "bc": the glyph boxes of b and c, from x = 10 to 29 in the paragraph.
  EXPECT_EQ(html::range::bounding_rect(v, bookmark(t, 1, false), bookmark(t, 3, false)),
            (gool::geom::rect_t<int>{30, top, 49, bottom}));
  // Given backwards, the same.
  EXPECT_EQ(html::range::bounding_rect(v, bookmark(t, 3, false), bookmark(t, 1, false)),
            (gool::geom::rect_t<int>{30, top, 49, bottom}));
  EXPECT_EQ(html::range::bounding_rect(v, bookmark(t, 1, false), bookmark(t, 1, false)),
            (gool::geom::rect_t<int>{0, 0, -1, -1}));
  // Scrolled by 5: moved back with the content.
  pg.p()->ldata->hpos = 5;
  EXPECT_EQ(html::range::bounding_rect(v, bookmark(t, 1, false), bookmark(t, 3, false)),
            (gool::geom::rect_t<int>{25, top, 44, bottom}));
}

TEST(RangeWalker, CaretStopsUpToAndWithTheEnd) {
  caret_page pg;
  html::current_view_scope scope(pg.view());
  html::view* v = pg.view();
  html::node* t = pg.t();
  // Given backwards; the end {t, 2, true} is a stop, answered when the last step lands on it.
  html::range_walker w(v, bookmark(t, 2, true), bookmark(t, 0, false));
  std::vector<bookmark> got;
  for (bookmark at; w.next(at) && got.size() < 20;) got.push_back(at);
  EXPECT_EQ(got, (std::vector<bookmark>{bookmark(t, 0, false), bookmark(t, 0, true), bookmark(t, 1, true),
                                        bookmark(t, 2, true)}));
  // The characters of every step, the one past the end included.
  EXPECT_EQ(std::u16string(w.text().head(), w.text().size()), u"abcd");
  // The walk starts over after its end.
  bookmark at;
  ASSERT_TRUE(w.next(at));
  EXPECT_EQ(at, bookmark(t, 0, false));
  // A node whose step reports success without moving: the walk ends instead of answering its
  // position for ever.
  struct still_class : html::node_class {
    bool move_position(html::node*, html::view*, bookmark&, int, html::text_buffer*) const override { return true; }
  };
  static const still_class still;
  small_tree loose;
  nh stuck_node(new html::node(still));
  loose.p->append(stuck_node, nullptr);
  html::range_walker stuck(nullptr, bookmark(stuck_node, 0, false), bookmark(loose.p, 2, true));
  ASSERT_TRUE(stuck.next(at));
  EXPECT_EQ(at, bookmark(stuck_node, 0, false));
  EXPECT_FALSE(stuck.next(at));
}

}  // namespace
