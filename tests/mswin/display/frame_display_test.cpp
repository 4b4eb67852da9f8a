// A frame on a real X server under openbox (run through scripts/with-display), beside a 40-pixel
// dock at the top of the screen: without a size the frame's client area is 300 x 150 and its
// decorated rectangle is centred in the work area the dock leaves.
#include <gtest/gtest.h>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "gool/application.h"
#include "html/view/window_params.h"
#include "mswin/application.h"
#include "mswin/window.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/display/display_pump.h"

namespace {

using display_test::pump_until;

// A dock window reserving `height` pixels at the top of the screen.
GtkWidget* top_dock(int height) {
  GtkWidget* dock = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_type_hint(GTK_WINDOW(dock), GDK_WINDOW_TYPE_HINT_DOCK);
  gtk_window_set_decorated(GTK_WINDOW(dock), FALSE);
  gtk_window_move(GTK_WINDOW(dock), 0, 0);
  gtk_window_set_default_size(GTK_WINDOW(dock), 1920, height);
  gtk_widget_realize(dock);
  long strut[12] = {0, 0, height, 0, 0, 0, 0, 0, 0, 1919, 0, 0};
  gdk_property_change(gtk_widget_get_window(dock), gdk_atom_intern("_NET_WM_STRUT_PARTIAL", FALSE),
                      gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(strut), 12);
  gdk_property_change(gtk_widget_get_window(dock), gdk_atom_intern("_NET_WM_STRUT", FALSE),
                      gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                      reinterpret_cast<const guchar*>(strut), 4);
  gtk_widget_show(dock);
  return dock;
}

TEST(frame_on_display, WithoutASizeItIsCentredInTheWorkAreaADockLeaves) {
  ASSERT_STREQ(pal::window_driver_name(), "gtk");
  GtkWidget* dock = top_dock(40);
  ASSERT_TRUE(pump_until([] {
    auto list = pal::monitors();
    return !list.empty() && list[0].work_area.top == 40;
  })) << "the window manager did not reserve the dock's strut";
  gool::application* app = mswin::application::instance();
  ASSERT_TRUE(app);
  const std::string page = "<html><body style='margin:0'></body></html>";
  html::window_params p(html::window_frame);
  p.alignment = 5;
  p.html = tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size());
  p.url = tool::string("about:frame");
  tool::handle<html::view> v;
  app->create_frame(v, p);
  auto* w = dynamic_cast<mswin::window*>(v.ptr());
  ASSERT_TRUE(w && w->hwnd());
  pal::window_handle h = w->hwnd();
  pal::show_window(h, pal::SW_SHOW);
  // The decoration is known once the window manager framed the window.
  pump_until([&] { return w->frame_margins().top > 0; });
  pump_until([] { return false; }, 200);
  pal::window_rect client;
  ASSERT_TRUE(pal::window_bounds(h, client));
  EXPECT_EQ(client.width(), 300);
  EXPECT_EQ(client.height(), 150);
  gool::geom::rect_t<int> outer = w->window_rect();
  pal::window_rect work = pal::monitors()[0].work_area;
  EXPECT_LE(std::abs((outer.left - work.left) - (work.right - 1 - outer.right)), 1);
  EXPECT_LE(std::abs((outer.top - work.top) - (work.bottom - 1 - outer.bottom)), 1);
  EXPECT_GE(outer.top, 40);
  pal::destroy_window(h);
  v = nullptr;
  gtk_widget_destroy(dock);
  pump_until([] { return false; }, 50);
}

}  // namespace
