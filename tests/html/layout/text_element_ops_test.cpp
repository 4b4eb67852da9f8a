// Element services layout gives text (arithmetic analysis, 10 px per character, ascent 8): the
// first line's baseline below the margin edge, the styling of inline children, and which view
// selections a text block paints (valid, kind 2 or less, an end inside or spanning the block).
#include <gtest/gtest.h>

#include <string>

#include "html/layout/text_layout_block.h"
#include "html/layout/view_selection.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using html::bookmark;
using layout_test::text_page;

TEST(TextElementOps, BaselineOffsetBelowTheMarginEdge) {
  text_page pg(
      "<p id=p style='margin:5px 0 0;padding:3px 0 0;border-top:2px solid;font:10px x'>abc</p>"
      "<div id=e style='margin:4px 0 0;height:20px'></div>");
  html::current_view_scope scope(pg.view());
  pg.doc()->layout_at_size(pg.view(), {200, 200});
  // The first line's baseline (ascent 8) below margin 5, border 2 and padding 3.
  EXPECT_EQ(pg.find("p")->baseline_offset(pg.view()), 18.f);
  // A box without lines stands on its bottom margin edge: margin 4 + height 20.
  EXPECT_EQ(pg.find("e")->baseline_offset(pg.view()), 24.f);
}

TEST(TextElementOps, StyleInlineChildrenStylesInlineSubtreesOnly) {
  layout_test::page pg("<div id=d><span id=s><b id=b>x</b></span><div id=k><i id=i>y</i></div></div>");
  html::current_view_scope scope(pg.view());
  auto styled = [&](const char* id) { return pg.find(id)->current_style() != html::style::shared_empty(); };
  ASSERT_FALSE(styled("s"));
  ASSERT_FALSE(styled("b"));
  EXPECT_FALSE(pg.find("d")->style_inline_children(pg.view()));
  EXPECT_TRUE(styled("s"));
  EXPECT_TRUE(styled("b"));
  // A block child is only styled to read its display; its subtree is left alone.
  EXPECT_FALSE(styled("i"));
}

// A selection set as the view's current one.
struct selection_case {
  const char* name;
  int caret_node, caret_pos, anchor_node, anchor_pos;  // node: 0 before, 1 inside, 2 after the block
  bool element_position;
  bool painted;
  int kind;
};

TEST(TextElementOps, ViewSelectionPaintedByTheBlocksItCovers) {
  text_page pg("<p id=a style='font:10px x'>before</p><p id=p style='font:10px x'>abc</p>"
               "<p id=z style='font:10px x'>after</p>");
  html::current_view_scope scope(pg.view());
  html::element* p = pg.find("p");
  html::node* nodes[] = {pg.find("a")->child(0), p->child(0), pg.find("z")->child(0)};
  const selection_case cases[] = {
      {"caret inside", 1, 1, 1, 1, false, true, 1},
      {"range from inside to after", 1, 1, 2, 2, false, true, 2},
      {"range from before to after", 2, 2, 0, 1, false, true, 2},
      {"range wholly before", 0, 1, 0, 4, false, false, 2},
      {"range wholly after", 2, 0, 2, 3, false, false, 2},
      {"element position set", 1, 0, 1, 2, true, true, 0},
  };
  for (const selection_case& c : cases) {
    tool::handle<html::view_selection> s(new html::view_selection());
    s->range = html::selection_range(bookmark(nodes[c.caret_node], c.caret_pos, false),
                                     bookmark(nodes[c.anchor_node], c.anchor_pos, false));
    if (c.element_position) s->element_position = bookmark(p, 0, false);
    pg.view()->current_selection = s;
    EXPECT_EQ(s->kind(pg.view()), c.kind) << c.name;
    html::text_selection out;
    EXPECT_EQ(html::text_block::view_selection_of(pg.view(), p, nullptr, out), c.painted) << c.name;
    if (c.painted) {
      EXPECT_EQ(out.caret, s->range.caret) << c.name;
      EXPECT_EQ(out.background, s->background_color(pg.view())) << c.name;
      EXPECT_TRUE(bool(out.caret_painter)) << c.name;
    }
  }
  // No selection, one that is not valid, and one that selects a whole element paint nothing.
  pg.view()->current_selection = nullptr;
  html::text_selection out;
  EXPECT_FALSE(html::text_block::view_selection_of(pg.view(), p, nullptr, out));
  struct element_kind : html::view_selection {
    int kind(html::view*) const override { return kind_element; }
  };
  tool::handle<html::view_selection> whole(new element_kind());
  whole->range = html::selection_range(bookmark(nodes[1], 0, false), bookmark(nodes[1], 3, false));
  pg.view()->current_selection = whole;
  EXPECT_FALSE(html::text_block::view_selection_of(pg.view(), p, nullptr, out));
  tool::handle<html::view_selection> detached(new html::view_selection());
  detached->range.caret = bookmark(html::text_layout_block::create_detached(u"x")->block(), 0, false);
  pg.view()->current_selection = detached;
  EXPECT_FALSE(detached->is_valid());
  EXPECT_FALSE(html::text_block::view_selection_of(pg.view(), p, nullptr, out));
  pg.view()->current_selection = nullptr;
}

TEST(TextElementOps, ViewMakesTextLayoutsOfItsDocument) {
  text_page pg("<p id=p>x</p>");
  tool::handle<gool::text_layout> t = pg.view()->create_text_layout(u"abc def");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->has_view());
  auto* block = static_cast<html::text_layout_block*>(t.ptr());
  EXPECT_EQ(block->chars(), tool::wstring(u"abc def"));
  EXPECT_EQ(block->class_string(), tool::wstring());
  EXPECT_EQ(block->view(), pg.view());
}

}  // namespace
