// Standalone text layouts over a detached text block (arithmetic analysis, 10 px per character,
// lines 10 high): attached to a view's document it measures and wraps like a paragraph, never
// becoming one of the document's children; detached it measures 0; its text, class and style
// attributes and the line records.
#include <gtest/gtest.h>

#include "html/dom/attribute_names.h"
#include "html/layout/text_layout_block.h"
#include "tests/html/layout/text_block_fixture.h"

namespace {

using html::text_layout_block;
using layout_test::text_page;

TEST(TextLayout, MeasuresLikeAParagraph) {
  text_page pg("<p id=p>x</p>");
  tool::handle<text_layout_block> t = text_layout_block::create(pg.view(), u"abc def");
  t->set_style_attr(u"font:10px x");
  ASSERT_TRUE(t->has_view());
  int children = pg.view()->root_element->child_count();
  t->set_width(50);
  EXPECT_TRUE(t->ensure_layout());
  EXPECT_EQ(t->line_count(), 2);
  EXPECT_EQ(t->content_height(), 20.f);
  EXPECT_EQ(t->first_line_baseline(), 8.f);
  text_layout_block::line_record second = t->line_info(1);
  EXPECT_EQ(second.y, 10.f);
  EXPECT_EQ(second.start, 4);
  EXPECT_EQ(second.length, 3);
  for (int n : {-1, 2}) {
    text_layout_block::line_record none = t->line_info(n);
    EXPECT_EQ(none.height, 0.f) << n;
    EXPECT_EQ(none.length, 0) << n;
  }
  EXPECT_EQ(t->box_size().x, 50.f);
  // The block is attached by links alone.
  EXPECT_EQ(pg.view()->root_element->child_count(), children);
  EXPECT_EQ(t->block()->parent(), pg.view()->root_element.ptr());
  // New text replaces the single text node and is laid out again.
  t->set_text(u"abcdefgh");
  t->set_text(u"wxyz");
  EXPECT_EQ(t->block()->child_count(), 1);
  EXPECT_EQ(t->chars(), tool::wstring(u"wxyz"));
  t->set_width(100);
  EXPECT_EQ(t->line_count(), 1);
  EXPECT_EQ(t->line_info(0).length, 4);
}

TEST(TextLayout, AlignmentThroughTheRuntimeStyle) {
  text_page pg("<p id=p>x</p>");
  tool::handle<text_layout_block> t = text_layout_block::create(pg.view(), u"abc");
  t->set_style_attr(u"font:10px x");
  t->set_width(100);
  EXPECT_EQ(t->alignment(), (gool::geom::point_t<int>{1, 1}));
  struct align_case {
    int h, v;
    gool::geom::point_t<int> answer;
    float run_x;  // where the line starts in the 100-wide block
  } cases[] = {{3, 3, {3, 3}, 35}, {2, 2, {2, 2}, 69}, {1, 1, {1, 1}, 0}, {9, 9, {1, 1}, 0}};
  for (const align_case& c : cases) {
    t->set_alignment(c.h, c.v);
    EXPECT_EQ(t->alignment(), c.answer) << c.h;
    t->set_width(100);
    ASSERT_TRUE(t->ensure_layout());
    const html::tflow::glyph_run& r = html::text_block::data_of(t->block())->runs[0];
    EXPECT_NEAR(r.x, c.run_x, 1.f) << c.h;
  }
}

TEST(TextLayout, DetachedMeasuresNothing) {
  tool::handle<text_layout_block> t = text_layout_block::create_detached(u"abc");
  EXPECT_FALSE(t->has_view());
  EXPECT_FALSE(t->ensure_layout());
  EXPECT_EQ(t->line_count(), 0);
  EXPECT_EQ(t->box_size().x, 0.f);
  EXPECT_EQ(t->content_height(), 0.f);
  EXPECT_EQ(t->chars(), tool::wstring(u"abc"));
}

TEST(TextLayout, Attributes) {
  tool::handle<text_layout_block> t = text_layout_block::create_detached(u"abc");
  t->set_style_attr(u"font:12px serif");
  EXPECT_EQ(t->font_string(), tool::wstring(u"12px serif"));
  t->set_style_attr(u"color:red;font:12px serif");
  EXPECT_EQ(t->font_string(), tool::wstring());
  EXPECT_EQ(t->style_string(), tool::wstring(u"color:red;font:12px serif"));
  EXPECT_EQ(t->class_string(), tool::wstring());
  t->set_class_names(u"big note");
  EXPECT_EQ(t->class_string(), tool::wstring(u"big note"));
  t->set_class(nullptr, u"");
  EXPECT_EQ(t->class_string(), tool::wstring(u"big note"));
}

}  // namespace
