// Formatted text through the graphics table: made for an element of a window's document with a
// class or a style, measured, boxed, and drawn at each keypad anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "api/function_table.h"
#include "api/graphics_table.h"
#include "api/ui_call.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "mswin/application.h"

namespace {

const VelkinGraphicsApi& gx() { return *api::graphics_api(); }

class GraphicsText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::application::instance());
    const VelkinApi* t = api::function_table();
    hwnd = t->create_window(SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    static const char page[] =
        "<html><head><style>p { font-size: 12px } .big { font-size: 40px }</style></head>"
        "<body><p id=p>x</p></body></html>";
    ASSERT_TRUE(t->load_html(hwnd, reinterpret_cast<const uint8_t*>(page), sizeof page - 1, u"file:///t/text.htm"));
    view = api::find_view(hwnd);
    ASSERT_TRUE(view && view->root_element);
    element = view->root_element->find_by_id(u"p", true, false);
    ASSERT_TRUE(element);
  }
  void TearDown() override {
    for (HTEXT t : made) gx().text_release(t);
    view = nullptr;
    if (hwnd) api::function_table()->proc(hwnd, 0x0010 /* WM_CLOSE */, 0, 0);
  }
  HTEXT text(const char16_t* chars, const char16_t* cls) {
    HTEXT t = nullptr;
    EXPECT_EQ(gx().text_create_for_element(&t, chars, uint32_t(std::char_traits<char16_t>::length(chars)),
                                           reinterpret_cast<HELEMENT>(element), cls),
              0u);
    if (t) made.push_back(t);
    return t;
  }
  struct metrics {
    float min_width = -1, max_width = -1, height = -1, ascent = -1, descent = -1;
    uint32_t lines = 99;
  };
  metrics measure(HTEXT t) {
    metrics m;
    EXPECT_EQ(gx().text_get_metrics(t, &m.min_width, &m.max_width, &m.height, &m.ascent, &m.descent, &m.lines), 0u);
    return m;
  }

  HWINDOW hwnd = nullptr;
  tool::handle<html::view> view;
  html::element* element = nullptr;
  std::vector<HTEXT> made;
};

TEST_F(GraphicsText, ClassStyleAndBoxShapeTheMetrics) {
  HTEXT big = text(u"Hello world", u"big");
  ASSERT_TRUE(big);
  metrics m = measure(big);
  EXPECT_GT(m.max_width, m.min_width);  // two words: the widest word is narrower than both
  EXPECT_GT(m.min_width, 0);
  // In a box as wide as the whole text: one line of the big font.
  ASSERT_EQ(gx().text_set_box(big, m.max_width, 400), 0u);
  m = measure(big);
  EXPECT_EQ(m.lines, 1u);
  EXPECT_GT(m.height, 30);
  EXPECT_GT(m.ascent, m.descent);
  EXPECT_FLOAT_EQ(m.ascent + m.descent, m.height);

  HTEXT small = nullptr;
  const char16_t style[] = u"font-size: 10px";
  ASSERT_EQ(gx().text_create_for_element_and_style(&small, u"Hello world", 11, reinterpret_cast<HELEMENT>(element),
                                                   style, 15),
            0u);
  made.push_back(small);
  ASSERT_EQ(gx().text_set_box(small, 1000, 400), 0u);
  EXPECT_LT(measure(small).height, m.height / 2);

  // A box narrower than the text wraps it.
  ASSERT_EQ(gx().text_set_box(big, m.min_width + 1, 400), 0u);
  EXPECT_EQ(measure(big).lines, 2u);

  HTEXT none = nullptr;
  EXPECT_EQ(gx().text_create_for_element_and_style(&none, u"x", 1, reinterpret_cast<HELEMENT>(element), style, 0), 1u);
  EXPECT_EQ(gx().text_create_for_element(&none, u"x", 1, nullptr, u"big"), 1u);
  EXPECT_EQ(none, nullptr);
}

struct anchor_run {
  HTEXT text;
  uint32_t position;
  GRAPHICS_RESULT result;
};
void draw_anchored(void* param, HGFX g, uint32_t, uint32_t) {
  auto* run = static_cast<anchor_run*>(param);
  run->result = gx().gfx_draw_text(g, run->text, 100, 100, run->position);
}
void keep_words(void* param, const uint8_t* bytes, uint32_t length) {
  auto* out = static_cast<std::vector<uint32_t>*>(param);
  out->assign(reinterpret_cast<const uint32_t*>(bytes), reinterpret_cast<const uint32_t*>(bytes) + length / 4);
}

// The drawn pixels' bounds for each keypad anchor at (100, 100): 7 puts the box's top-left corner
// there, 3 its bottom-right, 5 its centre; 0 is the top-left too.
TEST_F(GraphicsText, KeypadAnchors) {
  HTEXT t = text(u"MMMM", u"big");
  ASSERT_TRUE(t);
  metrics m = measure(t);
  ASSERT_EQ(gx().text_set_box(t, m.max_width, m.height), 0u);
  struct row {
    uint32_t position;
    bool left_of, above;  // ink left of x = 100, above y = 100
    bool centred;
  };
  const row rows[] = {{7, false, false, false}, {0, false, false, false}, {3, true, true, false},
                      {1, false, true, false},  {9, true, false, false},  {5, false, false, true}};
  for (const row& r : rows) {
    HIMG img = nullptr;
    ASSERT_EQ(gx().image_create(&img, 200, 200, 1), 0u);
    anchor_run run{t, r.position, 99};
    ASSERT_EQ(gx().image_paint(img, draw_anchored, &run), 0u);
    EXPECT_EQ(run.result, 0u);
    std::vector<uint32_t> px;
    gx().image_save(img, keep_words, &px, IMAGE_RAW, 0);
    gx().image_release(img);
    int left = 200, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if (px[size_t(y * 200 + x)] >> 24) left = std::min(left, x), right = std::max(right, x),
                                           top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(right, 0) << "nothing drawn for " << r.position;
    if (r.centred) {
      EXPECT_LT(left, 100);
      EXPECT_GT(right, 100);
      EXPECT_LT(top, 100);
      EXPECT_GT(bottom, 100);
      continue;
    }
    EXPECT_EQ(right < 100, r.left_of) << r.position;
    EXPECT_EQ(left >= 100, !r.left_of) << r.position;
    EXPECT_EQ(bottom < 100, r.above) << r.position;
    EXPECT_EQ(top >= 100, !r.above) << r.position;
  }
  anchor_run bad{t, 10, 99};
  HIMG img = nullptr;
  ASSERT_EQ(gx().image_create(&img, 4, 4, 1), 0u);
  gx().image_paint(img, draw_anchored, &bad);
  gx().image_release(img);
  EXPECT_EQ(bad.result, 1u);
}

}  // namespace
