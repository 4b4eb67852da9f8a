// Text blocks of a parsed page analysed and shaped by the default backend on DejaVu Sans: the
// width pass at a paragraph's exact width and one pixel less, text that does not wrap, a word
// wider than the width, and the lines moved down by vertical-align bottom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "html/layout/text_block.h"
#include "html/view/view.h"
#include "tests/gool/d2d/shape_fixture.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using html::text_block;

struct font_page {
  layout_test::page page;
  html::element* p = nullptr;
  explicit font_page(const std::string& style, const std::string& text)
      : page("<p id=p style=\"margin:0;font:16px DejaVu Sans;" + style + "\">" + text + "</p>") {
    page.view()->graphics_app = &shape_test::app();
    page.lay_out();
    p = page.find("p");
  }
  html::view* view() { return page.view(); }
  text_block::layout_data& flow() { return *text_block::data_of(p); }
  // The shaped width of [from, to).
  float width(int32_t from, int32_t to) {
    html::tflow::cursor a, b;
    flow().seek(a, from);
    flow().seek(b, to);
    return flow().width_between(a, b);
  }
  int pass(int w) {
    html::current_view_scope scope(view());
    return p->layout_width(view(), w);
  }
};

TEST(TextBlockFont, WidthPassOnShapedText) {
  font_page exact("", "abc def");
  ASSERT_NE(text_block::data_of(exact.p), nullptr);
  ASSERT_EQ(exact.flow().text.size(), 7u);
  int whole = int(std::ceil(exact.width(0, 7)));
  int abc = int(std::ceil(exact.width(0, 3)));
  ASSERT_GT(whole, abc);

  struct font_case {
    const char* name;
    const char* style;
    const char* text;
    int width;           // -1: the text's exact width, -2: one pixel less
    size_t lines;
    int laid_out_width;  // -1: the exact width, -3: the first word's width, 0: the width given
  } cases[] = {
      {"the exact width: one line", "", "abc def", -1, 1, 0},
      {"one pixel less: two lines", "", "abc def", -2, 2, 0},
      {"nowrap keeps one line at the text's width", "white-space:nowrap", "abc def", 10, 1, -1},
      {"a word wider than the width: the word's width", "", "abc", 5, 1, -3},
  };
  for (const font_case& c : cases) {
    font_page pg(c.style, c.text);
    int w = c.width == -1 ? whole : c.width == -2 ? whole - 1 : c.width;
    int height = pg.pass(w);
    ASSERT_EQ(pg.flow().lines.size(), c.lines) << c.name;
    const html::tflow::line& first = pg.flow().lines[0];
    EXPECT_GT(first.height, 0) << c.name;
    EXPECT_EQ(height, first.height * int(c.lines)) << c.name;
    int expected = c.laid_out_width == -1 ? whole : c.laid_out_width == -3 ? abc : w;
    EXPECT_EQ(pg.flow().client_width, expected) << c.name;
    if (c.lines == 2) {
      // The first line ends after the space; its text leaves the space out of its width.
      EXPECT_EQ(first.text_start, 0);
      EXPECT_EQ(first.text_end, 4);
    }
  }
}

TEST(TextBlockFont, BottomAlignmentMovesTheLinesDown) {
  font_page pg("height:100px;vertical-align:bottom", "abc");
  html::current_view_scope scope(pg.view());
  int content = pg.p->layout_width(pg.view(), 200);
  ASSERT_GT(content, 0);
  pg.p->layout_height(pg.view(), 100);
  EXPECT_EQ(pg.flow().line_origin.y, content - 100);
  int y = 0;
  ASSERT_TRUE(pg.p->first_baseline(pg.view(), y));
  EXPECT_EQ(y, pg.flow().lines[0].baseline + 100 - content);
}

}  // namespace
