// A standalone text layout drawn by a surface of the default backend: in red, then with colour 0,
// which keeps the red; a layout without a view draws nothing.
#include <gtest/gtest.h>

#include "html/layout/text_layout_block.h"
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

  tool::handle<html::text_layout_block> detached = html::text_layout_block::create_detached(u"\u2588");
  auto none = drawn(40, 40, [&](d2d::graphics& g) { g.draw_text_layout_at(*detached, {5, 5}, 0xFFFF0000u); });
  EXPECT_EQ(count_of(none, 0xFFFFFFFFu), 40 * 40);
}

}  // namespace
