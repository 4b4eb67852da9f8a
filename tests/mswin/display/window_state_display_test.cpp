// Window state under a window manager (Xvfb with openbox): the engine's maximize, minimize, full
// screen and hide reach the GTK window, and the document's "window-state" follows each.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <chrono>
#include <string>

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "pal/window/event_loop.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "tests/pal/display/display_pump.h"

namespace {

intptr_t dispatching_procedure(pal::window_handle h, uint32_t code, uintptr_t wp, intptr_t lp) {
  bool handled = false;
  intptr_t result = code == pal::WM_CREATE ? 0 : mswin::handle_window_message(h, code, wp, lp, &handled);
  return handled ? result : pal::default_window_procedure(h, code, wp, lp);
}

using display_test::pump_until;

TEST(window_state_on_display, TheWindowManagerCarriesOutEachStateAndTheDocumentFollows) {
  ASSERT_STREQ(pal::window_driver_name(), "gtk");
  pal::window_class cls;
  cls.name = u"window-state-display-test";
  cls.procedure = dispatching_procedure;
  pal::register_class(cls);
  pal::create_window_params c;
  c.class_name = cls.name;
  c.style = pal::WS_OVERLAPPEDWINDOW | pal::WS_VISIBLE;
  c.x = 100, c.y = 100, c.width = 300, c.height = 200;
  pal::window_handle h = pal::create_window(c);
  ASSERT_NE(h, 0u);
  html::window_params p(html::WINDOW_TYPE_FRAME);
  tool::handle<mswin::window> w(new mswin::window(p));
  w->on_attach(h);
  std::string markup = "<html><body>x</body></html>";
  p.html = tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size());
  p.url = tool::string("about:test");
  ASSERT_TRUE(w->setup(p));
  GtkWidget* top = pal::gtk_widget_of(h);
  ASSERT_TRUE(top);
  ASSERT_TRUE(pump_until([&] { return gtk_widget_get_mapped(top); }));
  auto gdk_state = [&] {
    GdkWindow* gw = gtk_widget_get_window(top);
    return gw ? gdk_window_get_state(gw) : GdkWindowState(0);
  };
  auto attribute = [&] {
    tool::wstring text = w->root_element->attributes.get(html::attribute_name_to_id("window-state"));
    return std::string(tool::string(text.view()).c_str());
  };
  pal::window_rect work = pal::system_work_area();
  struct row {
    int32_t code;
    const char* attribute;
    std::function<bool()> done;
  };
  const row rows[] = {
      {3, "maximized", [&] { return (gdk_state() & GDK_WINDOW_STATE_MAXIMIZED) != 0; }},
      {1, "shown", [&] { return !(gdk_state() & GDK_WINDOW_STATE_MAXIMIZED) && gtk_widget_get_mapped(top); }},
      {5, "full-screen", [&] {
         pal::window_rect b;
         pal::window_bounds(h, b);
         return (gdk_state() & GDK_WINDOW_STATE_MAXIMIZED) && !gtk_window_get_decorated(GTK_WINDOW(top)) &&
                b.width() == work.width();
       }},
      {3, "maximized", [&] { return gtk_window_get_decorated(GTK_WINDOW(top)) && (gdk_state() & GDK_WINDOW_STATE_MAXIMIZED); }},
      {2, "minimized", [&] { return (gdk_state() & GDK_WINDOW_STATE_ICONIFIED) != 0; }},
      {1, "shown", [&] { return !(gdk_state() & (GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED)) &&
                                gtk_widget_get_mapped(top); }},
      {4, "hidden", [&] { return !gtk_widget_get_visible(top); }},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.attribute);
    ASSERT_TRUE(w->set_window_state(r.code));
    EXPECT_TRUE(pump_until(r.done));
    EXPECT_EQ(w->window_state(), r.code);
    EXPECT_EQ(attribute(), r.attribute);
  }
  w->detach();
  w->on_detach();
  pal::destroy_window(h);
}

}  // namespace
