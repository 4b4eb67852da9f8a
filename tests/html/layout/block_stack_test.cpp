// The stack: every child against the whole content area (alignment on both axes, "*" heights
// filling it), the content height of the tallest child, and the stacking order by z-index and
// document order, as the height pass, painting and hit testing see it, for any z-index and any
// number of children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/layout/block_stack.h"
#include "tests/html/layout/container_fixture.h"

namespace {

using layout_test::box_page;

std::string order(html::element* e) { return layout_test::layout_list(e); }

TEST(Stack, BoxesTable) {
  struct stack_case {
    const char* name;
    const char* style;
    const char* body;
    std::vector<std::pair<const char*, const char*>> boxes;
  };
  const stack_case cases[] = {
      {"content-vertical-align middle centres each child in the full height on its own",
       "#s { flow: stack; width: 300px; height: 100px; content-vertical-align: middle } #a { height: 20px }"
       " #b { height: 60px }",
       "<div id=s><div id=a></div><div id=b></div></div>", {{"a", "0,40 300x20"}, {"b", "0,20 300x60"}}},
      {"bottom alignment",
       "#s { flow: stack; width: 300px; height: 100px; content-vertical-align: bottom } #a { height: 20px }",
       "<div id=s><div id=a></div></div>", {{"a", "0,80 300x20"}}},
      {"a 1* height fills the content height less its margins",
       "#s { flow: stack; width: 300px; height: 100px } #a { height: 1*; margin: 5px }",
       "<div id=s><div id=a></div></div>", {{"a", "5,5 290x90"}}},
      {"each child is aligned horizontally on its own",
       "#s { flow: stack; width: 300px; horizontal-align: right } #a { width: 50px; height: 5px } #b { width: 100px; height: 5px }",
       "<div id=s><div id=a></div><div id=b></div></div>", {{"a", "250,0 50x5"}, {"b", "200,0 100x5"}}},
      {"the stack is as high as the tallest margin box (its paddings lie outside the content box)",
       "#s { flow: stack; width: 300px; padding: 3px } #a { height: 20px } #b { height: 30px; margin: 5px 0 }",
       "<div id=s><div id=a></div><div id=b></div></div>", {{"s", "3,3 300x40"}, {"a", "0,0 300x20"}, {"b", "0,5 300x30"}}},
  };
  for (const stack_case& c : cases) {
    SCOPED_TRACE(c.name);
    box_page p(c.style, c.body);
    ASSERT_EQ(p.find("s")->layout_kind(), 9);
    for (const auto& [id, expected] : c.boxes) EXPECT_EQ(p.box(id), expected) << id;
  }
}

TEST(Stack, StackingOrderTable) {
  struct order_case {
    const char* name;
    const char* style;
    const char* order;
  };
  const order_case cases[] = {
      {"z-index 2 over 1 (c is unset: 0)", "#a { z-index: 2 } #b { z-index: 1 }", "c b a"},
      {"equal z-indexes keep document order; negative counts as 0", "#a { z-index: -5 } #c { z-index: 0 }", "a b c"},
      {"z-index 40000 and 70000 sort by value", "#a { z-index: 70000 } #b { z-index: 40000 } #c { z-index: 1 }",
       "c b a"},
  };
  for (const order_case& c : cases) {
    SCOPED_TRACE(c.name);
    box_page p(std::string("#s { flow: stack; width: 100px; height: 50px } #s > div { height: 50px } ") + c.style,
               "<div id=s><div id=a></div><div id=b></div><div id=c></div></div>");
    EXPECT_EQ(order(p.find("s")), c.order);
  }
}

TEST(Stack, TopmostChildAnswersTheHitTest) {
  box_page p("#s { flow: stack; width: 100px; height: 50px } #s > div { height: 50px } #a { z-index: 2 }"
             " #b { z-index: 1 } #c { width: 10px; z-index: 3; visibility: hidden }",
             "<div id=s><div id=a></div><div id=b></div><div id=c></div></div>");
  html::view* v = p.view();
  html::current_view_scope scope(v);
  html::element* s = p.find("s");
  EXPECT_EQ(s->child_at_point(v, {5, 10}, true), p.find("a"));  // c is on top but hidden
  EXPECT_EQ(s->child_at_point(v, {200, 10}, true), nullptr);
}

TEST(Stack, SeventyThousandChildrenKeepDocumentOrderAmongEqualZIndexes) {
  // A key of z × 65536 + a 16-bit index would wrap past 65,536 children.
  const int count = 70000;
  std::string body = "<div id=s><div id=first style='z-index: 1'></div>";
  for (int i = 1; i < count; ++i) body += "<p></p>";
  body += "</div>";
  layout_test::page p("<html><head><style>#s { flow: stack }</style></head><body>" + body + "</body></html>");
  p.lay_out();
  html::view* v = p.view();
  html::current_view_scope scope(v);
  html::element* s = p.find("s");
  html::ensure_styled(s, v);
  html::block_stack_class::sort_by_z(v, s);
  const auto& list = *s->ldata->layout_children();
  ASSERT_EQ(list.size(), size_t(count));
  EXPECT_EQ(list.last().ptr(), p.find("first"));
  for (int i = 0; i + 1 < count; ++i)
    ASSERT_EQ(list[size_t(i)]->node_index(), i + 1) << "at " << i;
}

}  // namespace
