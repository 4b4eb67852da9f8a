// Caret keys in a textarea: collapsing a selection with Left and Right, vertical moves that keep
// their column across shorter lines, line and text ends, Ctrl+Shift setting "dir", and the keys
// the editor swallows or leaves alone.
#include <gtest/gtest.h>

#include "html/dom/attribute_names.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;
using html::behavior::textarea_ctl;

constexpr uint32_t ctrl = 1, shift = 2, alt = 4, right_shift = 8;
constexpr uint32_t vk_shift = 16, vk_end = 35, vk_home = 36, vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40;

struct key_page : textarea_page {
  explicit key_page(const char* text, const char* extra_style = "")
      : textarea_page(std::string("<textarea id=t style='behavior:textarea; white-space:pre; width:300px; "
                                  "height:200px; font:16px monospace;") +
                      extra_style + "'>" + text + "</textarea>") {}
};

TEST(TextareaKeys, LeftAndRightCollapseARightToLeftSelection) {
  key_page p("abcdef");
  p.select(5, 2);  // made from right to left: the caret before the anchor
  EXPECT_TRUE(p.key(vk_left));
  EXPECT_EQ(p.caret(), 2);
  EXPECT_EQ(p.anchor(), 2);
  p.select(5, 2);
  EXPECT_TRUE(p.key(vk_right));
  EXPECT_EQ(p.caret(), 5);
  EXPECT_EQ(p.anchor(), 5);
  // With Shift the selection grows instead.
  p.select(5, 2);
  EXPECT_TRUE(p.key(vk_left, shift));
  EXPECT_EQ(p.caret(), 1);
  EXPECT_EQ(p.anchor(), 5);
}

TEST(TextareaKeys, CaretMovesByKind) {
  struct row {
    int at;
    uint32_t key, state;
    int caret, anchor;
  };
  // "one two\nthree": the second line starts at 8.
  const row rows[] = {
      {3, vk_right, 0, 4, 4},        {3, vk_left, 0, 2, 2},          {9, vk_home, 0, 8, 8},
      {9, vk_end, 0, 13, 13},        {9, vk_home, ctrl, 0, 0},       {2, vk_end, ctrl, 13, 13},
      {9, vk_end, shift, 13, 9},     {0, vk_right, ctrl, 3, 3},      {13, vk_left, ctrl, 8, 8},
  };
  for (const row& r : rows) {
    key_page p("one two\nthree");
    p.select(r.at, r.at);
    EXPECT_TRUE(p.key(r.key, r.state)) << r.at << " " << r.key;
    EXPECT_EQ(p.caret(), r.caret) << r.at << " " << r.key << " " << r.state;
    EXPECT_EQ(p.anchor(), r.anchor) << r.at << " " << r.key << " " << r.state;
  }
}

TEST(TextareaKeys, DownThenUpKeepsTheColumnAcrossAShorterLine) {
  key_page p("abcdefgh\nab\nabcdefgh");
  p.select(6, 6);
  p.key(vk_down);
  EXPECT_EQ(p.caret(), 11);  // the end of the short line
  p.key(vk_down);
  EXPECT_EQ(p.caret(), 18);  // column 6 of the third line
  p.key(vk_up);
  p.key(vk_up);
  EXPECT_EQ(p.caret(), 6);
}

TEST(TextareaKeys, ControlShiftSetsTheDirectionOnlyWithAUsedDirection) {
  key_page with("abc", "direction:ltr");
  int dir = html::attribute_name_to_id(tool::chars("dir"));
  EXPECT_TRUE(with.key(vk_shift, ctrl | shift | right_shift));
  EXPECT_EQ(narrow(with.el("t")->attributes.get(dir).view()), "rtl");
  EXPECT_TRUE(with.key(vk_shift, ctrl | shift));
  EXPECT_EQ(narrow(with.el("t")->attributes.get(dir).view()), "ltr");
  key_page without("abc");
  EXPECT_FALSE(without.key(vk_shift, ctrl | shift));
  EXPECT_FALSE(without.el("t")->attributes.has(dir));
}

TEST(TextareaKeys, SwallowedAndIgnoredCharacters) {
  key_page p("ab");
  p.select(2, 2);
  EXPECT_TRUE(p.view->on_key(html::KEY_CHAR, 127, ctrl));  // Ctrl+Backspace's character
  EXPECT_FALSE(p.view->on_key(html::KEY_CHAR, 'x', alt));
  EXPECT_FALSE(p.view->on_key(html::KEY_CHAR, 'y', alt | 32));
  EXPECT_FALSE(p.view->on_key(html::KEY_DOWN, vk_left, alt));
  EXPECT_TRUE(p.view->on_key(html::KEY_CHAR, 'z', ctrl | alt));  // AltGr typing
  p.lay();
  EXPECT_EQ(p.text("t"), "abz");
}

}  // namespace

namespace {

TEST(TextareaKeys, TheCaretIsScrolledIntoViewAndSetTextScrollsBack) {
  std::string lines;
  for (int i = 0; i < 30; ++i) lines += "line " + std::to_string(i) + "\n";
  key_page p(lines.c_str(), "height:60px; overflow:auto");
  html::element* t = p.el("t");
  // The caret's box starts inside the client area (the element may keep its last pixel row out
  // of reach of its scroll offset).
  auto caret_shows = [&] {
    gool::geom::rect_t<int> c, client = t->client_rect(p.view);
    return p.ed->get_caret_rect(p.view, t, c) && c.top >= client.top && c.bottom <= client.bottom + 1;
  };
  p.select(int(lines.size()), int(lines.size()));
  int bottom = t->scroll_position().y;
  EXPECT_GT(bottom, 300);
  EXPECT_TRUE(caret_shows());
  p.key(vk_home, ctrl);
  EXPECT_LT(t->scroll_position().y, 5);
  EXPECT_TRUE(caret_shows());
  p.key(vk_end, ctrl);
  EXPECT_EQ(t->scroll_position().y, bottom);
  EXPECT_TRUE(caret_shows());
  p.ed->set_text(p.view, t, tool::wchars(u"short", 5));
  p.lay();
  EXPECT_EQ(t->scroll_position().y, 0);
}

}  // namespace
