// The desktop's UI font under GTK: gtk-font-name read as family, pixel height (points at the
// screen's resolution, or pixels when it says "px"), weight and slant, and read again when the
// setting changes.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "pal/display.h"
#include "pal/window/monitors.h"

namespace {

class ui_font_on_display : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &saved, nullptr);
  }
  void TearDown() override {
    g_object_set(gtk_settings_get_default(), "gtk-font-name", saved, nullptr);
    g_free(saved);
  }
  static void use(const char* name) { g_object_set(gtk_settings_get_default(), "gtk-font-name", name, nullptr); }
  gchar* saved = nullptr;
};

TEST_F(ui_font_on_display, GtkFontNameGivesTheFont) {
  const int ppi = pal::display().resolution().y;
  use("DejaVu Serif Bold Italic 12");
  for (auto kind : {pal::ui_font_message, pal::ui_font_caption, pal::ui_font_menu, pal::ui_font_status}) {
    const pal::ui_font_info f = pal::display().ui_font(kind);
    EXPECT_EQ(f.family, "DejaVu Serif");
    EXPECT_EQ(f.pixel_height, (12 * ppi + 36) / 72);
    EXPECT_EQ(f.weight, 700);
    EXPECT_TRUE(f.italic);
  }
  use("Liberation Sans, DejaVu Sans 9px");
  const pal::ui_font_info f = pal::display().ui_font(pal::ui_font_message);
  EXPECT_EQ(f.family, "Liberation Sans");
  EXPECT_EQ(f.pixel_height, 9);
  EXPECT_EQ(f.weight, 400);
  EXPECT_FALSE(f.italic);
}

}  // namespace
