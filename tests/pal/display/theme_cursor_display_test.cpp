// The desktop theme's cursors under GTK: the "default" cursor's picture in straight alpha with its
// hot spot inside it; a name the theme lacks answers nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "pal/display.h"
#include "pal/window/monitors.h"

namespace {

TEST(theme_cursor_on_display, TheDefaultCursorIsAPictureWithItsHotSpot) {
  ASSERT_STREQ(pal::window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
  pal::display_driver& d = pal::display();
  EXPECT_TRUE(d.has_cursor_theme());
  pal::cursor_value v;
  ASSERT_TRUE(d.theme_cursor("default", v));
  ASSERT_GT(v.width, 0);
  ASSERT_GT(v.height, 0);
  ASSERT_EQ(v.pixels.size(), size_t(v.width) * size_t(v.height));
  EXPECT_GE(v.hot_x, 0);
  EXPECT_LT(v.hot_x, v.width);
  EXPECT_GE(v.hot_y, 0);
  EXPECT_LT(v.hot_y, v.height);
  // An arrow draws something opaque and leaves something clear; straight alpha: a clear pixel is 0
  // and no colour channel is above what an opaque pixel could hold.
  EXPECT_TRUE(std::any_of(v.pixels.begin(), v.pixels.end(), [](uint32_t p) { return p >> 24 == 255; }));
  EXPECT_TRUE(std::any_of(v.pixels.begin(), v.pixels.end(), [](uint32_t p) { return p == 0; }));
  EXPECT_TRUE(v.theme_name.empty());

  pal::cursor_value none;
  EXPECT_FALSE(d.theme_cursor("no-such-cursor-name", none));
}

}  // namespace
