// Positions in a small tree: index paths and the document order they give, paths rebuilt after an
// edit, the same-place and range tests, the start and end tests, the normalized copy, and the
// range iterator walking a range forward and backward over texts and element boundaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dom_fixture.h"
#include "html/dom/range_iterator.h"

using namespace dom_test;
using html::bookmark;

namespace {

// <section> (top, no parent) > <p> > ["ab", <i>["cd"], "ef"]
struct tree {
  eh top = make("section");
  html::element* p = add(top.ptr(), make("p").ptr());
  nh ab = text(u"ab");
  eh i = make("i");
  nh cd = text(u"cd");
  nh ef = text(u"ef");
  tree() {
    p->append(ab.ptr(), nullptr);
    p->append(i.ptr(), nullptr);
    i->append(cd.ptr(), nullptr);
    p->append(ef.ptr(), nullptr);
  }
  std::string name(const bookmark& b) const {
    if (!b.node) return "none";
    html::node* n = b.node.ptr();
    std::string s = n == ab.ptr() ? "ab" : n == cd.ptr() ? "cd" : n == ef.ptr() ? "ef" : n == i.ptr() ? "i" : n == p ? "p" : "?";
    return s + std::to_string(b.pos) + (b.after ? "+" : "");
  }
};

std::vector<int32_t> path(const bookmark& b) {
  html::index_path p;
  b.path_from(p, nullptr);
  return std::vector<int32_t>(p.head(), p.head() + p.size());
}

}  // namespace

TEST(BookmarkPath, EntriesFromTheTopNodeDown) {
  tree t;
  EXPECT_EQ(path(bookmark(t.cd, 1, true)), (std::vector<int32_t>{-2, 0, 2, 0, 3}));
  EXPECT_EQ(path(bookmark(t.p, 2, false)), (std::vector<int32_t>{-2, 0, 4}));
  // Below a root element the chain starts under it.
  html::index_path below;
  bookmark(t.cd, 1, false).path_from(below, t.p);
  EXPECT_EQ(std::vector<int32_t>(below.head(), below.head() + below.size()), (std::vector<int32_t>{2, 0, 2}));
  EXPECT_EQ(bookmark::from_path(below, t.p), bookmark(t.cd, 1, false));
  // Not live: no parent, no index or no node.
  EXPECT_TRUE(path(bookmark(t.top, 0, false)).empty());
  EXPECT_TRUE(path(bookmark(t.ab, bookmark::unset, false)).empty());
  EXPECT_TRUE(path(bookmark()).empty());
  // The index one above "not set" reads as 0.
  EXPECT_EQ(path(bookmark(t.ab, bookmark::unset + 1, true)), path(bookmark(t.ab, 0, true)));
}

TEST(BookmarkPath, RebuiltAfterAChildWasRemoved) {
  tree t;
  html::index_path p;
  bookmark(t.cd, 1, false).path_from(p, t.top);
  EXPECT_EQ(bookmark::from_path(p, t.top), bookmark(t.cd, 1, false));
  t.i->detach(true, nullptr);  // <i> goes; "ef" is child 1 now and no child 2 is left
  html::index_path q;
  bookmark(t.ef, 0, false).path_from(q, t.top);
  q[1] = 2 * 2;  // a path naming child 2 of <p>
  EXPECT_EQ(bookmark::from_path(q, t.top), bookmark(t.top, 0, false));  // before <p>, the deepest node left
  EXPECT_EQ(bookmark::from_path(html::index_path(), t.top), bookmark());
}

TEST(BookmarkOrder, DocumentOrderByPaths) {
  tree t;
  struct order_case {
    bookmark a, b;
    int expected;  // -1: a < b, 0: equal, 1: a > b
  };
  const order_case cases[] = {
      {bookmark(t.p, 0, false), bookmark(t.ab, 0, false), -1},  // before child 0, then inside it
      {bookmark(t.ab, 0, false), bookmark(t.p, 0, true), -1},    // inside child 0, then after it
      {bookmark(t.ab, 2, true), bookmark(t.ab, 3, false), -1},   // entries 5 and 6
      {bookmark(t.cd, 1, true), bookmark(t.ef, 0, false), -1},
      {bookmark(t.i, 0, true), bookmark(t.cd, 1, true), 1},
      {bookmark(t.ab, 1, false), bookmark(t.ab, 1, false), 0},
      {bookmark(t.ab, bookmark::unset + 1, false), bookmark(t.ab, 0, false), 0},
      // A position whose node has no parent sorts after the tree's positions.
      {bookmark(t.top, 0, false), bookmark(t.ef, 1, true), 1},
  };
  for (const order_case& c : cases) {
    SCOPED_TRACE(t.name(c.a) + " vs " + t.name(c.b));
    EXPECT_EQ(c.a < c.b, c.expected < 0);
    EXPECT_EQ(c.a > c.b, c.expected > 0);
    EXPECT_EQ(c.a <= c.b, c.expected <= 0);
    EXPECT_EQ(c.a >= c.b, c.expected >= 0);
  }
}

// != reads the two lowest indexes as 0, while == compares the stored fields exactly.
TEST(BookmarkOrder, InequalityReadsTheUnsetIndexAsZero) {
  tree t;
  struct row {
    bookmark a, b;
    bool different, equal;
  };
  const row rows[] = {
      {bookmark(t.ab, 1, true), bookmark(t.ab, 2, false), true, false},  // the after form is another value
      {bookmark(t.p, bookmark::unset, false), bookmark(t.p, 0, false), false, false},
      {bookmark(t.p, bookmark::unset + 1, true), bookmark(t.p, 0, true), false, false},
      {bookmark(t.p, bookmark::unset, false), bookmark(t.p, bookmark::unset + 1, false), false, false},
      {bookmark(t.p, 0, false), bookmark(t.p, 0, true), true, false},
      {bookmark(t.p, 0, false), bookmark(t.i, 0, false), true, false},
      {bookmark(t.ab, 1, false), bookmark(t.ab, 1, false), false, true},
      {bookmark(), bookmark(), false, true},
  };
  for (const row& r : rows) {
    EXPECT_EQ(r.a != r.b, r.different) << r.a.pos << " " << r.b.pos;
    EXPECT_EQ(r.b != r.a, r.different) << r.a.pos << " " << r.b.pos;
    EXPECT_EQ(r.a == r.b, r.equal) << r.a.pos << " " << r.b.pos;
  }
}

TEST(BookmarkOrder, SamePlaceRangeAndEnds) {
  tree t;
  // The after form and the next place differ until normalized.
  bookmark a(t.ab, 0, true), b(t.ab, 1, false);
  EXPECT_FALSE(a.same_as(b));
  EXPECT_FALSE(a.is_same_place(b));
  EXPECT_TRUE(a.normalized().same_as(b));
  EXPECT_EQ(bookmark(t.i, bookmark::unset, true).normalized(), bookmark(t.i, bookmark::unset, true));  // not live
  EXPECT_EQ(bookmark(t.p, 0, true).normalized(), bookmark(t.p, 1, false));
  // The end of a text and the start of its next sibling, either way round.
  bookmark text_end(t.ab, 1, true), elem_start(t.i, 0, false);
  EXPECT_TRUE(text_end.is_same_place(elem_start));
  EXPECT_TRUE(elem_start.is_same_place(text_end));
  EXPECT_FALSE(bookmark(t.ab, 0, true).is_same_place(elem_start));
  // Half-open ranges, given either way round.
  bookmark lo(t.ab, 1, false), hi(t.ef, 0, false);
  for (bool backwards : {false, true}) {
    const bookmark& x = backwards ? hi : lo;
    const bookmark& y = backwards ? lo : hi;
    EXPECT_TRUE(lo.is_in_range(x, y));
    EXPECT_FALSE(hi.is_in_range(x, y));
    EXPECT_TRUE(bookmark(t.cd, 0, false).is_in_range(x, y));
    EXPECT_FALSE(bookmark(t.ab, 0, true).is_in_range(x, y));
  }
  EXPECT_TRUE(bookmark(t.cd, 0, false).is_within_node(t.p));
  EXPECT_FALSE(bookmark(t.ab, 0, false).is_within_node(t.i.ptr()));
  // Start and end: elements only.
  EXPECT_FALSE(bookmark(t.ab, 0, false).at_start());
  EXPECT_TRUE(bookmark(t.p, 0, false).at_start());
  EXPECT_TRUE(bookmark(t.p, bookmark::unset + 1, false).at_start());
  EXPECT_FALSE(bookmark(t.p, 0, true).at_start());
  EXPECT_TRUE(bookmark(t.p, 2, true).at_end());
  EXPECT_FALSE(bookmark(t.p, 1, true).at_end());
  EXPECT_FALSE(bookmark(t.ef, 1, true).at_end());
  EXPECT_TRUE(bookmark(t.i, 0, true).at_end());  // one child: its end is after child 0
  eh empty = make("span");
  add(t.p, empty.ptr());
  EXPECT_TRUE(bookmark(empty, 0, true).at_end());
  EXPECT_FALSE(bookmark(t.top, 0, false).at_start());  // not live
}

TEST(BookmarkMove, StepsThroughTheNode) {
  tree t;
  // Outside any text block a text steps out of itself: the next place is after it.
  bookmark b(t.ab, 0, false);
  EXPECT_TRUE(b.move(nullptr, 2));
  EXPECT_EQ(b, bookmark(t.p, 0, true));
  bookmark none(t.top, 0, false);
  EXPECT_FALSE(none.move(nullptr, 2));
  EXPECT_EQ(none, bookmark(t.top, 0, false));
}

TEST(RangeIterator, WalksEveryPositionOnceEachWay) {
  tree t;
  const bookmark from(t.ab, 0, false), to(t.ef, 1, false);
  const std::vector<std::string> expected = {"ab0", "ab0+", "ab1", "ab1+", "p0+", "p1", "i0", "cd0", "cd0+",
                                             "cd1", "cd1+", "i0+", "p1+", "p2", "ef0", "ef0+"};
  auto walk = [&](bookmark a, bookmark b, bool forward) {
    html::range_iterator it(a, b, forward);
    std::vector<std::string> got;
    bookmark at;
    while (it.next(at) && got.size() < 100) got.push_back(t.name(at));
    return got;
  };
  EXPECT_EQ(walk(from, to, true), expected);
  EXPECT_EQ(walk(to, from, true), expected);  // the ends are ordered
  std::vector<std::string> reversed(expected.rbegin(), expected.rend());
  EXPECT_EQ(walk(from, to, false), reversed);
  EXPECT_TRUE(walk(from, from, true).empty());
  EXPECT_TRUE(walk(from, from, false).empty());
  // The whole paragraph: the end is normalized to the place before a third child, so the after
  // form of the last child is still inside.
  std::vector<std::string> all = walk(bookmark(t.p, 0, false), bookmark(t.p, 2, true), true);
  ASSERT_EQ(all.size(), expected.size() + 4);
  EXPECT_EQ(all.front(), "p0");
  EXPECT_EQ(all.back(), "p2+");
}

TEST(RangeIterator, ResumesFromAMovedPositionAndStopsPastTheEnd) {
  tree t;
  html::range_iterator it(bookmark(t.ab, 0, false), bookmark(t.ef, 1, false));
  bookmark at;
  ASSERT_TRUE(it.next(at));
  it.current = bookmark(t.cd, 1, true);  // the caller skips ahead
  ASSERT_TRUE(it.next(at));
  EXPECT_EQ(t.name(at), "i0+");
  it.current = bookmark(t.ef, 1, false);  // the caller moves to the end
  EXPECT_FALSE(it.next(at));
  // After the end the walk starts over.
  ASSERT_TRUE(it.next(at));
  EXPECT_EQ(t.name(at), "ab0");
  // A node detached during the walk ends it.
  ASSERT_TRUE(it.next(at));
  t.ab->detach(true, nullptr);
  EXPECT_FALSE(it.next(at));
}

TEST(RangeIterator, CharactersPassedOver) {
  tree t;
  html::range_iterator it(bookmark(t.cd, 0, false), bookmark(t.ef, 1, true));
  std::u16string passed;
  bookmark at;
  while (it.next(at))
    if (it.last_char()) passed += it.last_char();
  EXPECT_EQ(passed, u"cdef");
}

TEST(RangeIterator, AStepThatDoesNotMoveEndsTheWalk) {
  tree t;
  // A plain node has no character steps: its position stays where it is.
  nh plain(new html::node(html::node_class::instance()));
  t.p->append(plain.ptr(), nullptr);
  html::range_iterator it(bookmark(plain, 0, false), bookmark(t.p, 3, true));
  bookmark at;
  ASSERT_TRUE(it.next(at));
  EXPECT_EQ(at, bookmark(plain, 0, false));
  EXPECT_FALSE(it.next(at));
}
