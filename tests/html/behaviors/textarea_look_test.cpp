// What a textarea gives layout and painting: its automatic sizes from "cols" and "rows", its
// empty state and focusability, the caret colour over its background and the contrast rule.
#include <gtest/gtest.h>

#include "gool/argb.h"
#include "html/dom/state_bits.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;

TEST(TextareaLook, AutomaticSizesFromColsAndRows) {
  struct row {
    const char* attributes;
    const char* style;
    int width, height;
  };
  const row rows[] = {
      {"cols=20", "font-size:16px", 240, 150},
      {"", "font-size:16px", 300, 150},
      {"rows=3", "font-size:16px; line-height:20px", 300, 80},
      {"rows=3", "font-size:15px", 300, 60},
  };
  for (const row& r : rows) {
    editor_page p(std::string("<textarea id=t ") + r.attributes + " style='behavior:textarea; white-space:pre; " +
                  r.style + "; width:auto; height:auto; padding:0; border:none'>x</textarea>");
    html::element* t = p.el("t");
    ASSERT_NE(p.editor("t"), nullptr);
    int32_t w = 0, h = 0;
    EXPECT_TRUE(p.editor("t")->get_intrinsic_width(p.view, t, w));
    EXPECT_TRUE(p.editor("t")->get_intrinsic_height(p.view, t, h));
    EXPECT_EQ(w, r.width) << r.attributes << " " << r.style;
    EXPECT_EQ(h, r.height) << r.attributes << " " << r.style;
    EXPECT_EQ(t->behavior_auto_width(p.view), r.width);
    EXPECT_EQ(t->behavior_auto_height(p.view), r.height);
  }
}

TEST(TextareaLook, EmptyStateAndFocusabilityComeFromTheEditor) {
  editor_page p("<textarea id=t style='behavior:textarea; white-space:pre'></textarea>"
                "<textarea id=d disabled style='behavior:textarea; white-space:pre'>x</textarea>");
  html::element* t = p.el("t");
  EXPECT_TRUE(t->is_empty());
  EXPECT_TRUE(t->is_focusable(p.view));
  EXPECT_FALSE(p.el("d")->is_focusable(p.view));
  p.focus("t");
  p.editor("t")->select_range(p.view, 0, 0);
  p.type(u"a");
  EXPECT_FALSE(t->is_empty());
  uint64_t bits = 0;
  t->state_bits(bits, false);
  EXPECT_FALSE(bits & html::state_empty);
}

TEST(TextareaLook, CaretColourContrastsWithTheBackground) {
  struct row {
    const char* background;
    uint32_t caret;
  };
  const row rows[] = {
      {"white", 0xFF000000u},           {"black", 0xFFFFFFFFu},
      {"rgb(128,128,128)", 0xFF000000u}, {"transparent", 0xFF000000u},
      {"rgb(100,100,100)", 0xFFFFFFFFu},  // luma 100: white
      {"rgb(250,250,100)", 0xFF05059Bu},  // luma 233: inverted
      {"rgb(10,10,10)", 0xFFF5F5F5u},     // luma 10: inverted
  };
  for (const row& r : rows) {
    editor_page p(std::string("<textarea id=t style='behavior:textarea; white-space:pre; background-color:") +
                  r.background + "'>x</textarea>");
    ASSERT_NE(p.editor("t"), nullptr);
    EXPECT_EQ(p.editor("t")->caret_color(), r.caret) << r.background;
  }
  editor_page own("<textarea id=t style='behavior:textarea; white-space:pre; background:white; "
                  "text-selection-caret-color: rgb(255,0,0)'>x</textarea>");
  EXPECT_EQ(own.editor("t")->caret_color(), 0xFFFF0000u);
}

TEST(TextareaLook, ContrastColourKeepsTheAlpha) {
  EXPECT_EQ(html::contrast_color(gool::make_pixel(0x40, 255, 255, 255)), gool::make_pixel(0x40, 0, 0, 0));
  EXPECT_EQ(html::contrast_color(gool::make_pixel(0x80, 10, 20, 30)), gool::make_pixel(0x80, 245, 235, 225));
  EXPECT_EQ(html::contrast_color(gool::make_pixel(0xFF, 100, 100, 100)), gool::make_pixel(0xFF, 255, 255, 255));
}

}  // namespace
