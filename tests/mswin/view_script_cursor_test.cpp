// A cursor a script makes from an Image reaches the window layer: the element under the mouse
// takes it and the layer's current cursor is that picture with its hot spot.
#include <gtest/gtest.h>

#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "tests/mswin/modal_fixture.h"

namespace {

using mswin_test::view_modal;

constexpr int64_t all_features = 0xFF;
constexpr int script_features_option = 8;

TEST_F(view_modal, AnImageCursorBecomesTheWindowsCursor) {
  w = open_parent();
  ASSERT_TRUE(w);
  w->set_machine_option(script_features_option, all_features);
  run("view.root.$(body).html = \"<div id=c style='width:100px;height:80px'>x</div>\";");
  pal::send_message(w->hwnd(), pal::WM_MOUSEMOVE, 0, intptr_t(pal::make_long(20, 20)));
  pump();
  EXPECT_EQ(run("var arrow = new Image(16, 16, function(g) { g.fillColor(rgba(0, 0, 255)); g.rectangle(0, 0, 16, 16); });"
                "$(#c).style.cursor(arrow, 3, 4);"),
            "");
  pump();
  pal::cursor_value c = pal::current_cursor();
  EXPECT_EQ(c.width, 16);
  EXPECT_EQ(c.height, 16);
  EXPECT_EQ(c.hot_x, 3);
  EXPECT_EQ(c.hot_y, 4);
  ASSERT_EQ(c.pixels.size(), 256u);
  EXPECT_EQ(c.pixels[0], 0xFF0000FFu);  // B, G, R, A bytes: blue, opaque
  // Cleared, the element's own cursor comes back.
  run("$(#c).style.cursor();");
  pump();
  pal::send_message(w->hwnd(), pal::WM_MOUSEMOVE, 0, intptr_t(pal::make_long(21, 20)));
  pump();
  EXPECT_NE(pal::current_cursor().width, 16);
}

}  // namespace
