// A transparent (layered) engine frame minimised by the engine and restored by the window manager
// alone: the layer hears the restore and the window paints its page again instead of staying black.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "html/dom/attribute_names.h"
#include "pal/window/paint.h"
#include "tests/mswin/display/engine_frame_fixture.h"

namespace {

using display_test::pump_until;

class window_restore_on_display : public display_test::engine_frame_on_display {};

TEST_P(window_restore_on_display, ALayeredWindowRestoredByTheWindowManagerPaintsAgain) {
  // A clear root makes the frame layered; the block paints the part probed.
  const std::string page =
      "<html style='background:transparent'><style>div{width:200px;height:150px;background:#00ff00}"
      "div.blue{background:#0000ff}</style><body style='margin:0'><div id='d'></div></body></html>";
  mswin::window* w = open_frame(page, "about:restore");
  ASSERT_TRUE(w);
  ASSERT_TRUE(w->is_layered());
  GtkWidget* top = pal::gtk_widget_of(w->hwnd());
  ASSERT_TRUE(top);
  auto gdk_state = [&] {
    GdkWindow* gw = gtk_widget_get_window(top);
    return gw ? gdk_window_get_state(gw) : GdkWindowState(0);
  };
  int cx = 100, cy = 75;
  pal::client_to_screen(w->hwnd(), cx, cy);
  auto screen_shows = [&](uint32_t rgb) {
    return [&, rgb] {
      pal::pixel_image shot;
      return pal::capture_screen_area({cx, cy, cx + 1, cy + 1}, shot) && (shot.at(0, 0) & 0xFFFFFFu) == rgb;
    };
  };
  ASSERT_TRUE(pump_until(screen_shows(0x00FF00u))) << "the page never showed";

  ASSERT_TRUE(w->set_window_state(2));
  ASSERT_TRUE(pump_until([&] { return (gdk_state() & GDK_WINDOW_STATE_ICONIFIED) != 0; }));
  // A change while minimised: its paint drops the surface and is owed to the restore.
  html::element* d = el(w, "d");
  ASSERT_TRUE(d);
  d->set_attribute_in_view(w, html::attribute_name_to_id("class"), tool::wstring(u"blue"));
  pump_until([] { return false; }, 100);

  // The window manager maps it again, as a click on its task-bar entry does; the engine asked nothing.
  gtk_window_deiconify(GTK_WINDOW(top));
  ASSERT_TRUE(pump_until([&] { return !(gdk_state() & GDK_WINDOW_STATE_ICONIFIED) && gtk_widget_get_mapped(top); }));
  EXPECT_TRUE(pump_until([&] { return !pal::is_iconic(w->hwnd()); })) << "the layer still thinks it minimised";
  EXPECT_EQ(w->window_state(), 1);
  EXPECT_TRUE(pump_until(screen_shows(0x0000FFu))) << "the restored window was not painted again";

  // The window manager minimises it on its own: the layer follows that too.
  gtk_window_iconify(GTK_WINDOW(top));
  EXPECT_TRUE(pump_until([&] { return pal::is_iconic(w->hwnd()); })) << "a minimise by the window manager went unheard";
}

INSTANTIATE_TEST_SUITE_P(backends, window_restore_on_display, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

}  // namespace
