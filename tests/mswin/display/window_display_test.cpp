// An engine window on a real X server (run through scripts/with-display): the small and big icon
// pictures reach the top-level's GtkWindow as its icon list, with straight colours, and clearing
// them leaves none; the scroll-bar and check metrics come from the theme.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include "gool/bitmap.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/display.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"

namespace {

intptr_t plain_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  return pal::default_window_procedure(w, code, wp, lp);
}

TEST(window_icon_on_display, TheFrameShowsBothPictures) {
  ASSERT_STREQ(pal::window_driver_name(), "gtk");
  pal::window_class cls;
  cls.name = u"window-icon-display-test";
  cls.procedure = plain_procedure;
  pal::register_class(cls);
  pal::create_window_params c;
  c.class_name = cls.name;
  c.style = pal::WS_OVERLAPPEDWINDOW;
  c.width = c.height = 100;
  pal::window_handle h = pal::create_window(c);
  ASSERT_NE(h, 0u);
  html::window_params p(html::WINDOW_TYPE_FRAME);
  tool::handle<mswin::window> w(new mswin::window(p));
  w->on_attach(h);

  // Half-transparent red, premultiplied.
  tool::handle<gool::bitmap> b(new gool::bitmap({2, 2}, true));
  for (int i = 0; i < 4; ++i) b->pixels()[i] = 0x80800000u;
  w->set_icon(b);
  GtkWidget* top = pal::gtk_widget_of(h);
  ASSERT_TRUE(top);
  GList* list = gtk_window_get_icon_list(GTK_WINDOW(top));
  ASSERT_EQ(g_list_length(list), 2u);
  GdkPixbuf* small = GDK_PIXBUF(list->data);
  EXPECT_EQ(gdk_pixbuf_get_width(small), 48);
  EXPECT_EQ(gdk_pixbuf_get_width(GDK_PIXBUF(list->next->data)), 256);
  const guchar* px = gdk_pixbuf_get_pixels(small);
  EXPECT_EQ(px[0], 255);  // straight red
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[3], 128);
  g_list_free(list);

  w->set_icon(nullptr);
  list = gtk_window_get_icon_list(GTK_WINDOW(top));
  EXPECT_EQ(g_list_length(list), 0u);
  g_list_free(list);

  w->on_detach();
  pal::destroy_window(h);
}

TEST(window_metrics_on_display, TheScrollBarAndCheckSizesAreTheThemes) {
  ASSERT_STREQ(pal::window_driver_name(), "gtk");
  int scrollbar = pal::display().theme_metric(2);
  EXPECT_GT(scrollbar, 0);
  EXPECT_EQ(pal::display().theme_metric(3), scrollbar);
  EXPECT_GT(pal::display().theme_metric(71), 0);
  html::window_params p(html::WINDOW_TYPE_FRAME);
  tool::handle<mswin::window> w(new mswin::window(p));
  w->resolution = {96, 96};
  EXPECT_EQ(w->system_metric(19), scrollbar);
  w->resolution = {192, 192};
  EXPECT_EQ(w->system_metric(18), 2 * scrollbar);
}

}  // namespace
