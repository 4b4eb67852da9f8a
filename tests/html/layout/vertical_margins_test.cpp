// The gap between block children: collapse of adjoining margins, margins leaving through a
// container's edge, BODY and floats at the edge, auto and "*" margins, border-spacing-y, and the
// collapsed margins of a container with its first and last in-flow children.
#include <gtest/gtest.h>

#include <functional>

#include "html/dom/block.h"
#include "../dom/dom_fixture.h"

namespace {

using html::length_value;
using edit = std::function<void(html::style&)>;
using namespace dom_test;

length_value px(int n) { return length_value::make(n, length_value::px); }

// An outer DIV holding a container (DIV or BODY) that holds the children; each gets a block style.
struct margin_tree {
  eh root = make("div");
  eh container;
  std::vector<eh> children;

  margin_tree(const char* container_tag, const edit& container_style, std::vector<edit> child_styles) {
    container = make(container_tag);
    add(root.ptr(), container.ptr());
    restyle(root.ptr())->display = html::display_block;
    auto cs = restyle(container.ptr());
    cs->display = html::display_block;
    container_style(*cs);
    for (const edit& e : child_styles) {
      eh c = make("div");
      add(container.ptr(), c.ptr());
      auto s = restyle(c.ptr());
      s->display = html::display_block;
      e(*s);
      children.push_back(c);
    }
  }
  html::element* child(int i) { return i < 0 ? nullptr : children[size_t(i)].ptr(); }
};

edit margins(int top, int bottom) {
  return [=](html::style& s) {
    s.margin[1] = px(top);
    s.margin[3] = px(bottom);
  };
}
edit floated(int top) {
  return [=](html::style& s) {
    s.margin[1] = px(top);
    s.float_ = tool::value::make_enum(html::float_left);
  };
}
const edit plain = [](html::style&) {};

struct gap_case {
  const char* name;
  const char* container_tag;
  edit container_style;
  std::vector<edit> children;
  int previous, next;  // child indexes, -1 for an edge
  int32_t gap, flex;
};

TEST(VerticalMargins, GapTable) {
  const gap_case cases[] = {
      {"20 and 30 give 30", "div", plain, {margins(0, 20), margins(30, 0)}, 0, 1, 30, 0},
      {"20 and -5 give 15", "div", plain, {margins(0, 20), margins(-5, 0)}, 0, 1, 15, 0},
      {"-10 and -20 give -20", "div", plain, {margins(0, -10), margins(-20, 0)}, 0, 1, -20, 0},
      {"a first child's margin leaves through the top", "div", plain, {margins(20, 0)}, -1, 0, 0, 0},
      {"padding-top 1 keeps it", "div", [](html::style& s) { s.padding[1] = px(1); }, {margins(20, 0)}, -1, 0, 20, 0},
      {"a top border keeps it", "div", [](html::style& s) { s.border_styles[1] = 1; }, {margins(20, 0)}, -1, 0, 20, 0},
      {"a top border of width 0 does not", "div", [](html::style& s) { s.border_styles[1] = 1; s.border_widths[1] = px(0); },
       {margins(20, 0)}, -1, 0, 0, 0},
      {"clipping keeps it", "div", [](html::style& s) { s.overflow_y = html::overflow_hidden; }, {margins(20, 0)}, -1, 0, 20, 0},
      {"a last child's margin leaves through the bottom", "div", plain, {margins(0, 20)}, 0, -1, 0, 0},
      {"BODY keeps a first child's margin", "body", plain, {margins(20, 0)}, -1, 0, 20, 0},
      {"BODY keeps a last child's margin", "body", plain, {margins(0, 20)}, 0, -1, 20, 0},
      {"a float before the first child changes nothing in BODY", "body", plain, {floated(50), margins(20, 0)}, -1, 1, 20, 0},
      {"a '*' margin stays at the edge with its weight", "div", plain,
       {[](html::style& s) { s.margin[1] = length_value::make(1, length_value::flex); }}, -1, 0, 0, 1000},
      {"'*' margins between siblings: the larger weight", "div", plain,
       {[](html::style& s) { s.margin[3] = length_value::make(2, length_value::flex); },
        [](html::style& s) { s.margin[1] = length_value::make(1, length_value::flex); }}, 0, 1, 0, 2000},
      {"border-spacing-y is a floor", "div", [](html::style& s) { s.border_spacing_y = px(10); },
       {margins(0, 4), margins(6, 0)}, 0, 1, 10, 0},
      {"border-spacing-y below the gap", "div", [](html::style& s) { s.border_spacing_y = px(10); },
       {margins(0, 4), margins(16, 0)}, 0, 1, 16, 0},
      {"border-spacing-y does not apply at an edge", "div",
       [](html::style& s) { s.border_spacing_y = px(10); s.padding[1] = px(1); }, {margins(4, 0)}, -1, 0, 4, 0},
  };
  for (const gap_case& c : cases) {
    SCOPED_TRACE(c.name);
    margin_tree t(c.container_tag, c.container_style, c.children);
    int32_t gap = -999, flex = -999;
    html::block_class::gap_between(nullptr, t.container.ptr(), t.child(c.previous), t.child(c.next), gap, flex);
    EXPECT_EQ(gap, c.gap);
    EXPECT_EQ(flex, c.flex);
  }
}

TEST(VerticalMargins, AutoMarginsBetweenSiblingsAreTwelvePoints) {
  const edit auto_margins = [](html::style& s) {
    s.margin[1] = length_value::make_keyword(length_value::kw_auto);
    s.margin[3] = length_value::make_keyword(length_value::kw_auto);
  };
  margin_tree t("div", plain, {auto_margins, auto_margins});
  int32_t gap = 0, flex = 0;
  html::block_class::gap_between(nullptr, t.container.ptr(), t.child(0), t.child(1), gap, flex);
  // 12pt at the default 96 pixels per inch.
  EXPECT_EQ(gap, 16);
  EXPECT_EQ(flex, 0);
  // Only one side auto still gives 12pt; a larger real margin wins.
  margin_tree u("div", plain, {margins(0, 30), auto_margins});
  html::block_class::gap_between(nullptr, u.container.ptr(), u.child(0), u.child(1), gap, flex);
  EXPECT_EQ(gap, 30);
}

TEST(VerticalMargins, BothEdgesAbsentLeaveOutputsUntouched) {
  margin_tree t("div", plain, {margins(5, 5)});
  int32_t gap = 77, flex = 88;
  html::block_class::gap_between(nullptr, t.container.ptr(), nullptr, nullptr, gap, flex);
  EXPECT_EQ(gap, 77);
  EXPECT_EQ(flex, 88);
}

TEST(VerticalMargins, CollapsedMarginsOfAContainer) {
  // The container's own margin-top 10 collapses with its first in-flow child's 20 (and that
  // child's first child's -5): 20 - 5.
  margin_tree t("div", margins(10, 0), {floated(50), margins(20, 0)});
  eh grandchild = make("div");
  add(t.child(1), grandchild.ptr());
  restyle(grandchild.ptr())->margin[1] = px(-5);
  grandchild->current_style()->display = html::display_block;
  int32_t margin = 0, flex = -1;
  t.container->collapsed_margin_top(nullptr, margin, flex);
  EXPECT_EQ(margin, 15);  // the float's 50 is not the first in-flow child
  EXPECT_EQ(flex, 0);
  // The gap before that child is dropped: the margin went into the container's.
  int32_t gap = -1;
  html::block_class::gap_between(nullptr, t.container.ptr(), nullptr, t.child(1), gap, flex);
  EXPECT_EQ(gap, 0);

  // BODY answers its own margin only.
  margin_tree body("body", margins(8, 6), {margins(20, 30)});
  body.container->collapsed_margin_top(nullptr, margin, flex);
  EXPECT_EQ(margin, 8);
  body.container->collapsed_margin_bottom(nullptr, margin, flex);
  EXPECT_EQ(margin, 6);

  // A "*" margin-top answers its weight; a clear on the first child stops the collapse.
  margin_tree w("div", [](html::style& s) { s.margin[1] = length_value::make(3, length_value::flex); },
                {[](html::style& s) { s.margin[1] = px(20); s.clear = 1; }});
  w.container->collapsed_margin_top(nullptr, margin, flex);
  EXPECT_EQ(flex, 3000);
  EXPECT_EQ(margin, 0);
}

TEST(VerticalMargins, EdgePredicates) {
  margin_tree t("div", plain, {plain});
  EXPECT_TRUE(html::block_class::top_margin_joins_first_child(nullptr, t.container.ptr()));
  EXPECT_TRUE(html::block_class::child_top_margin_joins_parent(nullptr, t.child(0)));
  // A container with a flow keeps its edge; a child with flow "text" may still leave.
  t.container->current_style()->flow = 1;
  EXPECT_FALSE(html::block_class::top_margin_joins_first_child(nullptr, t.container.ptr()));
  t.children[0]->current_style()->flow = html::flow_text;
  EXPECT_TRUE(html::block_class::child_top_margin_joins_parent(nullptr, t.child(0)));
  t.children[0]->current_style()->flow = 2;
  EXPECT_FALSE(html::block_class::child_top_margin_joins_parent(nullptr, t.child(0)));
  // An inline-block container and a relatively positioned one keep their edges.
  margin_tree u("div", [](html::style& s) { s.position = html::position_relative; }, {plain});
  EXPECT_FALSE(html::block_class::bottom_margin_joins_last_child(nullptr, u.container.ptr()));
  margin_tree w("div", [](html::style& s) { s.display = html::display_inline_block; }, {plain});
  EXPECT_FALSE(html::block_class::top_margin_joins_first_child(nullptr, w.container.ptr()));
  // A parentless container keeps its edge.
  eh lone = make("div");
  restyle(lone.ptr())->display = html::display_block;
  EXPECT_FALSE(html::block_class::top_margin_joins_first_child(nullptr, lone.ptr()));
}

}  // namespace
