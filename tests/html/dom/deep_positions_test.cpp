// Positions 100,000 levels deep: paths, comparisons, rebuilding from a path, range iterators, the
// node walks, the subtree search and the bounding rectangle, none of them one call per level.
#include <gtest/gtest.h>

#include <string>

#include "dom_fixture.h"
#include "html/dom/range_bounds.h"
#include "html/dom/range_iterator.h"
#include "tests/html/layout/text_block_fixture.h"

using namespace dom_test;
using html::bookmark;

namespace {

constexpr int depth = 100000;

// A laid-out page: depth nested DIVs, the innermost a paragraph with the text "ab", then a
// sibling paragraph "cd" at the top.
struct deep_page : layout_test::text_page {
  deep_page() : text_page(markup()) {}
  static std::string markup() {
    std::string m;
    m.reserve(depth * 5 + 200);
    for (int i = 0; i < depth; ++i) m += "<div>";
    m += "<p id=leaf style='margin:0;padding:0;font:10px x'>ab</p>";
    for (int i = 0; i < depth; ++i) m += "</div>";
    m += "<p id=last>cd</p>";
    return m;
  }
};

TEST(DeepPositions, PathsOrderAndWalks) {
  deep_page pg;
  html::view* v = pg.view();
  html::current_view_scope scope(v);
  html::element* leaf = pg.find("leaf");
  html::element* last = pg.find("last");
  ASSERT_NE(leaf, nullptr);
  html::node* ab = leaf->child(0);
  const bookmark deep(ab, 1, false), high(last->child(0), 0, false);

  html::index_path p;
  deep.path_from(p, nullptr);
  EXPECT_GT(p.size(), size_t(depth));
  EXPECT_EQ(bookmark::from_path(p, nullptr), bookmark());  // no root: nothing to walk from
  html::index_path below;
  deep.path_from(below, pg.doc());
  EXPECT_EQ(bookmark::from_path(below, pg.doc()), deep);
  EXPECT_TRUE(deep < high);
  EXPECT_TRUE(high > deep);
  EXPECT_TRUE(bookmark(ab, 0, true) <= deep);
  EXPECT_TRUE(deep.is_in_range(bookmark(ab, 0, false), high));
  EXPECT_TRUE(deep.is_within_node(pg.doc()));
  EXPECT_TRUE(bookmark(ab, 1, true).is_same_place(bookmark(ab, 1, true)));

  // The iterators over the leaf's text, each way.
  int steps = 0;
  html::range_iterator fwd(bookmark(ab, 0, false), bookmark(leaf, 0, true));
  for (bookmark at; fwd.next(at);) ++steps;
  EXPECT_EQ(steps, 5);  // ab0 ab0+ ab1 ab1+ leaf0+
  html::range_iterator back(bookmark(ab, 0, false), bookmark(leaf, 0, true), false);
  for (bookmark at; back.next(at);) --steps;
  EXPECT_EQ(steps, 0);

  // The node walks climb every level: after the leaf's subtree comes the last paragraph.
  EXPECT_EQ(html::node::next_after(ab, nullptr), last);
  EXPECT_EQ(html::node::previous_before(ab, nullptr), nullptr);
  html::element_list list;
  list.push(pg.doc());
  list.push(leaf);
  int visited = 0;
  EXPECT_TRUE(html::element::find_in_subtrees(list, [&](html::node* n) {
    ++visited;
    return n == last;
  }));
  EXPECT_GT(visited, depth);

  // The layout leaves a paragraph this deep without lines: no glyph, no rectangle, and no
  // call per level on the way.
  EXPECT_TRUE(html::range::bounding_rect(v, bookmark(ab, 0, false), bookmark(leaf, 0, true)).empty());
  EXPECT_TRUE(bookmark(ab, 1, false).caret_rect(v).empty());

  // A removed middle level: the path rebuilt lands before the deepest node left.
  html::element* mid = leaf;
  for (int i = 0; i < depth / 2; ++i) mid = mid->parent();
  html::element* above = mid->parent();
  mid->detach(true, nullptr);
  const bookmark landed = bookmark::from_path(below, pg.doc());
  EXPECT_EQ(landed, above->position_in_parent(false));
}

}  // namespace
