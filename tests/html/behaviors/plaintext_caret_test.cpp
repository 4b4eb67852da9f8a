// The plain-text editor's caret: arrow steps one character at a time across its lines, and the
// caret drawn as a bar in its lit phase only.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "gool/graphics.h"
#include "html/behaviors/plaintext_ctl.h"
#include "html/layout/caret_box.h"
#include "html/layout/caret_metrics.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace html::behavior;

struct plain_page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(editor_test::backend(), {400, 200}, {96, 96})};
  tool::handle<plaintext_ctl> ed{new plaintext_ctl()};

  explicit plain_page(const std::u16string& text, const std::string& style = "") {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = "<html><body style='margin:0; font: 16px sans-serif'><div id=ed style='" + style + "'></div></body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/plain.htm")));
    root()->attach_behavior(view, ed);
    ed->set_content_text(view, root(), tool::wchars(text.data(), text.size()));
    lay();
  }
  ~plain_page() {
    if (html::element* r = root()) r->detach_behavior(view, ed);
  }
  html::element* root() { return view->current_document()->element_by_id(editor_test::wide("ed").view()); }
  void lay() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 200});
  }
  // "line:offset" of a position, "?" for one in no line.
  std::string where(const html::bookmark& b) {
    int line = 0, offset = 0;
    return ed->line_position(b, line, offset) ? std::to_string(line) + ":" + std::to_string(offset) : "?";
  }
};

TEST(plaintext_caret, arrow_steps_visit_every_character_place_of_every_line) {
  // The empty middle line and both line ends are places of their own.
  plain_page page(u"ab\r\n\r\ncd");
  html::bookmark at = page.ed->root()->first_element_child()->child(0)->start_position();
  std::vector<std::string> right{page.where(at)};
  while (page.ed->next_caret_stop(page.view, at)) right.push_back(page.where(at));
  EXPECT_EQ(right, (std::vector<std::string>{"0:0", "0:1", "0:2", "1:0", "2:0", "2:1", "2:2"}));
  std::vector<std::string> left{page.where(at)};
  while (page.ed->prev_caret_stop(page.view, at)) left.push_back(page.where(at));
  EXPECT_EQ(left, (std::vector<std::string>{"2:2", "2:1", "2:0", "1:0", "0:2", "0:1", "0:0"}));
}

TEST(plaintext_caret, arrow_steps_go_by_what_is_on_screen_in_right_to_left_text) {
  // In a right-to-left line the step to the right goes back through the characters.
  plain_page page(u"\u05D0\u05D1\u05D2", "direction: rtl");
  html::node* t = page.ed->root()->first_element_child()->child(0);
  html::bookmark at(t, 2, true);
  std::vector<std::string> right{page.where(at)};
  for (int i = 0; i < 2 && page.ed->next_caret_stop(page.view, at); ++i) right.push_back(page.where(at));
  EXPECT_EQ(right, (std::vector<std::string>{"0:3", "0:2", "0:1"}));
  std::vector<std::string> left{page.where(at)};
  for (int i = 0; i < 2 && page.ed->prev_caret_stop(page.view, at); ++i) left.push_back(page.where(at));
  EXPECT_EQ(left, (std::vector<std::string>{"0:1", "0:2", "0:3"}));
}

TEST(plaintext_caret, the_caret_is_a_bar_while_lit_and_never_a_marker) {
  plain_page page(u"ab");
  html::caret_metrics c;
  c.x = 20, c.x_far = 28, c.top = 10, c.bottom = 30;
  c.box_left = 20, c.box_top = 10, c.box_right = 30, c.box_bottom = 30;
  const struct {
    int32_t state, kind;
    bool bar;
  } cases[] = {
      {rich_caret_lit, 0, true},       {rich_caret_lit, 1, true},     {rich_caret_lit, 2, true},
      {rich_caret_lit, 10, false},     {rich_caret_dark, 0, false},   {rich_caret_steady, 0, false},
      {rich_caret_off, 0, false},
  };
  for (const auto& k : cases) {
    page.ed->caret_state = k.state;
    c.kind = k.kind;
    tool::handle<gool::bitmap> b(new gool::bitmap({40, 40}, true));
    {
      tool::handle<gool::graphics> g = editor_test::backend()->create_bitmap_bits_graphics(b, 0xFFFFFFFFu, true);
      ASSERT_TRUE(g);
      page.ed->draw_caret(page.view, g, c);
    }
    // Dark pixels on the caret box (edges inclusive), nowhere else.
    const gool::geom::rect_t<int> bar = html::caret_box(c);
    std::string seen, wanted;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        wanted += k.bar && x >= bar.left && x <= bar.right && y >= bar.top && y <= bar.bottom ? '#' : '.';
        seen += gool::pixel_red(b->pixels()[size_t(y) * 40 + size_t(x)]) < 128 ? '#' : '.';
      }
    EXPECT_EQ(seen, wanted) << "state " << k.state << " kind " << k.kind;
  }
  page.ed->caret_state = rich_caret_off;
}

}  // namespace
