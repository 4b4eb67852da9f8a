// A standalone text layout drawn by a surface of the default backend: in red, then with colour 0,
// which keeps the red; a layout without a view draws nothing; the application makes detached
// ones. A block painted inline stands where its lines' alignment puts it. A paragraph painted
// with a selection (given, or the view's current one) hands the caret, moved to the text origin,
// to the selection's caret painter; a paragraph painted while the view collects the first visible
// element is kept when it starts within the clip's band.
#include <gtest/gtest.h>

#include <vector>

#include "html/layout/text_block.h"
#include "html/layout/text_layout_block.h"
#include "html/layout/text_positions.h"
#include "html/layout/view_selection.h"
#include "html/view/view.h"
#include "surface_fixture.h"
#include "tests/gool/d2d/shape_fixture.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using d2d_test::drawn;
using d2d_test::pixel;

// Counts the pixels of a colour (low bits dropped) in the bitmap.
int count_of(gool::bitmap* b, uint32_t color) {
  int n = 0;
  for (int y = 0; y < b->height; ++y)
    for (int x = 0; x < b->width; ++x) n += (pixel(b, x, y) & 0xFFF0F0F0u) == (color & 0xFFF0F0F0u);
  return n;
}

TEST(TextLayoutDraw, RedThenColourZeroKeepsRed) {
  layout_test::page page("<p>x</p>");
  page.view()->graphics_app = &shape_test::app();
  page.lay_out();
  tool::handle<html::text_layout_block> t = html::text_layout_block::create(page.view(), u"\u2588\u2588\u2588");
  t->set_style_attr(u"font:20px 'DejaVu Sans'");
  t->set_width(100);
  ASSERT_EQ(t->line_count(), 1);
  auto red = drawn(80, 40, [&](d2d::graphics& g) { g.draw_text_layout_at(*t, {5, 5}, 0xFFFF0000u); });
  auto kept = drawn(80, 40, [&](d2d::graphics& g) { g.draw_text_layout_at(*t, {5, 5}, 0); });
  EXPECT_GT(count_of(red, 0xFFFF0000u), 200);
  EXPECT_EQ(count_of(kept, 0xFFFF0000u), count_of(red, 0xFFFF0000u));
  EXPECT_EQ(count_of(kept, 0xFF000000u), 0);
  // Nothing drawn left of or above the point.
  EXPECT_EQ(pixel(red, 2, 20), 0xFFFFFFFFu);

  tool::handle<gool::text_layout> detached = shape_test::app().create_text_layout(u"\u2588");
  ASSERT_TRUE(detached);
  EXPECT_FALSE(detached->has_view());
  auto none = drawn(40, 40, [&](d2d::graphics& g) { g.draw_text_layout_at(*detached, {5, 5}, 0xFFFF0000u); });
  EXPECT_EQ(count_of(none, 0xFFFFFFFFu), 40 * 40);
}

TEST(TextLayoutDraw, SelectionHandsTheCaretToItsPainter) {
  layout_test::page page("<p id=p style=\"margin:0;font:20px 'DejaVu Sans'\">abc</p>");
  page.view()->graphics_app = &shape_test::app();
  page.lay_out();
  html::element* p = page.find("p");
  html::current_view_scope scope(page.view());
  p->layout_width(page.view(), 100);
  p->layout_height(page.view(), 40);
  html::node* t = p->child(0);
  html::text_selection sel;
  sel.caret = html::bookmark(t, 1, false);
  sel.anchor = html::bookmark(t, 2, true);
  std::vector<html::caret_metrics> carets;
  sel.caret_painter = [&](const html::caret_metrics& c) { carets.push_back(c); };
  auto b = drawn(120, 60, [&](d2d::graphics& g) { html::text_block::draw_lines(page.view(), &g, p, {10, 20}, &sel); });
  ASSERT_EQ(carets.size(), 1u);
  html::caret_metrics expected;
  ASSERT_TRUE(html::tflow::glyph_caret(*html::text_block::data_of(p), 1, expected));
  EXPECT_EQ(carets[0].x, expected.x + 10);
  EXPECT_EQ(carets[0].line_top, 20);
  EXPECT_EQ(carets[0].element.ptr(), p);
  // The text is painted too, in the style's black.
  EXPECT_GT(count_of(b, 0xFF000000u), 20);
}

// Painted inline by its owner, a block's runs stand where its lines' vertical alignment puts them.
TEST(TextLayoutDraw, InlineTextPaintsAtTheOriginLessTheLineOrigin) {
  layout_test::page page(
      "<p id=p style=\"margin:0;height:40px;vertical-align:bottom;font:20px 'DejaVu Sans'\">\u2588</p>");
  page.view()->graphics_app = &shape_test::app();
  page.lay_out();
  html::element* p = page.find("p");
  html::current_view_scope scope(page.view());
  p->layout_width(page.view(), 100);
  p->layout_height(page.view(), 40);
  ASSERT_LT(html::text_block::data_of(p)->line_origin.y, -10);
  auto first_ink_row = [](gool::bitmap* b) {
    for (int y = 0; y < b->height; ++y)
      for (int x = 0; x < b->width; ++x)
        if ((pixel(b, x, y) & 0xFFF0F0F0u) == 0xFF000000u) return y;
    return -1;
  };
  auto lines = drawn(120, 50, [&](d2d::graphics& g) { html::text_block::draw_lines(page.view(), &g, p, {0, 0}, nullptr); });
  auto inline_text = drawn(120, 50, [&](d2d::graphics& g) { html::text_block::draw_inline_text(page.view(), &g, p, {0, 0}); });
  EXPECT_GT(first_ink_row(inline_text), 10);
  EXPECT_EQ(first_ink_row(inline_text), first_ink_row(lines));
  EXPECT_EQ(count_of(inline_text, 0xFF000000u), count_of(lines, 0xFF000000u));
}

// A view selection that records the carets it is asked to paint.
struct recording_selection : html::view_selection {
  std::vector<html::caret_metrics> carets;
  void draw_caret(html::view*, gool::graphics*, const html::caret_metrics& c) override { carets.push_back(c); }
};

TEST(TextLayoutDraw, ViewSelectionAndFirstVisibleWhilePainting) {
  layout_test::page page("<p id=p style=\"margin:0;font:20px 'DejaVu Sans'\">abc</p>");
  page.view()->graphics_app = &shape_test::app();
  page.lay_out();
  html::element* p = page.find("p");
  html::current_view_scope scope(page.view());
  p->layout_width(page.view(), 100);
  p->layout_height(page.view(), 40);
  html::node* t = p->child(0);
  tool::handle<recording_selection> sel(new recording_selection());
  sel->range = html::selection_range(html::bookmark(t, 2, false), html::bookmark(t, 2, false));
  page.view()->current_selection = sel;
  page.view()->collect_first_visible = true;
  auto paint = [&](gool::geom::point_t<int> at) {
    return drawn(120, 60, [&](d2d::graphics& g) { p->paint_content(page.view(), &g, at, true); });
  };
  // Drawn below the 60-pixel surface: not visible, not collected.
  paint({10, 70});
  EXPECT_TRUE(page.view()->first_visible.is_null());
  auto b = paint({10, 20});
  EXPECT_EQ(page.view()->first_visible.ptr(), p);
  ASSERT_EQ(sel->carets.size(), 2u);
  html::caret_metrics expected;
  ASSERT_TRUE(html::tflow::glyph_caret(*html::text_block::data_of(p), 2, expected));
  EXPECT_EQ(sel->carets[1].x, expected.x + 10);
  EXPECT_EQ(sel->carets[1].line_top, 20);
  EXPECT_GT(count_of(b, 0xFF000000u), 20);
  // Without a current selection no caret is painted; the text still is.
  page.view()->current_selection = nullptr;
  auto plain = paint({10, 20});
  EXPECT_EQ(sel->carets.size(), 2u);
  EXPECT_EQ(count_of(plain, 0xFF000000u), count_of(b, 0xFF000000u));
  page.view()->collect_first_visible = false;
}

}  // namespace
