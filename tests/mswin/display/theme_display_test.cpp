// The native theme under GTK on a real X server: the holder chooses visual styles drawn by GTK,
// all 215 parts at their natural size and at 200 × 30 against reference pictures, and a change of
// the desktop theme reaching an engine window as WM_THEMECHANGED, which replaces the theme and
// gives the view its media change, while a "theme:" image held from before draws the new look.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gool/builtin_image.h"
#include "gool/d2d/application.h"
#include "gool/theme.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "tests/gool/picture_compare.h"
#include "tests/gool/theme_sheet.h"

namespace {

// The desktop look the pictures were made with: GTK's own theme, light.
void use_look(const char* name) {
  g_object_set(gtk_settings_get_default(), "gtk-theme-name", name, "gtk-application-prefer-dark-theme", FALSE,
               nullptr);
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

png_io::picture drawn(gool::point size, const std::function<void(gool::graphics&)>& draw) {
  static tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<gool::bitmap> b(new gool::bitmap(size, true));
  {
    tool::handle<gool::graphics> g = app->create_bitmap_bits_graphics(b, 0, true);
    if (g) draw(*g);
  }
  png_io::picture p;
  p.width = b->width, p.height = b->height;
  p.pixels.assign(b->pixels(), b->pixels() + b->pixel_count());
  return p;
}

::testing::AssertionResult sheet_matches(bool natural, const char* name) {
  use_look("Adwaita");
  tool::handle<gool::theme> t = gool::theme::instance(gool::theme_reevaluate);
  if (!t || !t->uses_visual_styles()) return ::testing::AssertionFailure() << "no native theme";
  gool_test::theme_sheet sheet{natural};
  return gool_test::picture_matches_file(drawn(sheet.size(), [&](gool::graphics& g) { sheet.draw(g, *t); }),
                                         std::string(LX_SOURCE_DIR) + "/tests/mswin/pictures/" + name + ".png", name);
}

TEST(theme_on_display, TheNativeLookIsGtksWithEveryPartAtItsNaturalSize) {
  ASSERT_STREQ(pal::window_driver_name(), "gtk");
  EXPECT_TRUE(sheet_matches(true, "theme_native_natural"));
}

TEST(theme_on_display, EveryNativePartAt200By30) { EXPECT_TRUE(sheet_matches(false, "theme_native_200x30")); }

// An engine window that counts its media changes.
class counting_window : public mswin::window {
 public:
  explicit counting_window(const html::window_params& p) : mswin::window(p) {}
  int media_changes = 0;
  bool on_media_change() override {
    ++media_changes;
    return mswin::window::on_media_change();
  }
};

intptr_t engine_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  bool handled = false;
  intptr_t r = mswin::handle_window_message(h, code, wp, lp, &handled);
  return handled ? r : pal::default_window_procedure(h, code, wp, lp);
}

TEST(theme_on_display, AnotherDesktopThemeReachesTheWindowAndItsThemeImages) {
  use_look("Adwaita");
  mswin::application::instance();  // the window layer: "theme:" images come from the theme
  tool::handle<gool::theme> before = gool::theme::instance(gool::theme_reevaluate);
  ASSERT_TRUE(before && before->uses_visual_styles());
  tool::handle<gool::image> button;
  ASSERT_TRUE(gool::resolve_builtin_image("theme:button-normal", button));
  ASSERT_TRUE(button);

  pal::window_class cls;
  cls.name = u"theme-display-test";
  cls.procedure = engine_procedure;
  pal::register_class(cls);
  pal::create_window_params c;
  c.class_name = cls.name;
  c.style = pal::WS_OVERLAPPEDWINDOW;
  c.width = 120, c.height = 80;
  pal::window_handle h = pal::create_window(c);
  ASSERT_NE(h, 0u);
  tool::handle<counting_window> w(new counting_window(html::window_params(html::WINDOW_TYPE_FRAME)));
  w->on_attach(h);

  auto picture = [&] {
    return drawn({80, 30}, [&](gool::graphics& g) { button->draw_pixels(g, gool::rect(0, 0, 79, 29), gool::rect({0, 0}, button->size()), 255); });
  };
  png_io::picture adwaita = picture();
  use_look("HighContrast");
  EXPECT_GE(w->media_changes, 1);
  tool::handle<gool::theme> after = gool::theme::instance(gool::theme_peek);
  ASSERT_TRUE(after);
  EXPECT_NE(after.ptr(), before.ptr());
  EXPECT_TRUE(after->uses_visual_styles());
  png_io::picture contrast = picture();
  EXPECT_NE(adwaita.pixels, contrast.pixels);  // the held image draws the new look
  int heard = w->media_changes;
  use_look("HighContrast");  // no change: nothing more
  EXPECT_EQ(w->media_changes, heard);

  use_look("Adwaita");
  EXPECT_EQ(picture().pixels, adwaita.pixels);  // and back
  w->on_detach();
  pal::destroy_window(h);
}

}  // namespace
