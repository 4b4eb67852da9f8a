// Touch gestures through the GTK driver: GDK touch events handed to a window's widget (as the X
// server would for a touch screen) become the same WM_GESTURE steps as in the headless driver.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <numbers>

#include "tests/pal/display/display_pump.h"
#include "pal/display.h"
#include "pal/window/event_loop.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/input.h"
#include "pal/window/monitors.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/gesture_sequences.h"
#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

using display_test::pump_until;

class gestures_on_display : public window_test {
 protected:
  void SetUp() override {
    window_test::SetUp();
    ASSERT_STREQ(window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
    reset_input_state();
    hook = [this](window_handle w, uint32_t code, uintptr_t wp, intptr_t lp, intptr_t&) {
      return log.handle(w, code, wp, lp);
    };
    create_window_params p;
    p.class_name = recording_class;
    p.x = 200, p.y = 150, p.width = 300, p.height = 200, p.style = WS_POPUP;
    window = create_window(p);
    made.push_back(window);
    show_window(window, SW_SHOW);
    ASSERT_TRUE(pump_until([&] {
      GtkWidget* area = area_of(window);
      return area && gtk_widget_get_mapped(area) && gtk_widget_get_window(area);
    }));
    feed.down = [this](int id, int x, int y, uint32_t t) { touch(GDK_TOUCH_BEGIN, id, x, y, t); };
    feed.move = [this](int id, int x, int y, uint32_t t) { touch(GDK_TOUCH_UPDATE, id, x, y, t); };
    feed.up = [this](int id, int x, int y, uint32_t t) { touch(GDK_TOUCH_END, id, x, y, t); };
  }
  void TearDown() override {
    reset_input_state();
    window_test::TearDown();
  }
  static GtkWidget* area_of(window_handle w) {
    GtkWidget* g = gtk_widget_of(w);
    return g && GTK_IS_BIN(g) ? gtk_bin_get_child(GTK_BIN(g)) : g;
  }
  void pump() {
    message m;
    while (peek_message(m, 0, 0, 0, PM_REMOVE)) dispatch_message(m);
  }
  // A touch event of one finger (its sequence) at a client point in device pixels.
  void touch(GdkEventType type, int id, int x, int y, uint32_t time) {
    GtkWidget* area = area_of(window);
    GdkWindow* gw = gtk_widget_get_window(area);
    const int scale = gdk_window_get_scale_factor(gw);
    GdkEvent* e = gdk_event_new(type);
    e->touch.window = GDK_WINDOW(g_object_ref(gw));
    e->touch.send_event = TRUE;
    e->touch.time = time;
    e->touch.x = double(x) / scale;
    e->touch.y = double(y) / scale;
    e->touch.sequence = reinterpret_cast<GdkEventSequence*>(uintptr_t(id));
    gdk_event_set_device(e, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_widget_event(area, e);
    gdk_event_free(e);
  }

  window_handle window = 0;
  gesture_log log;
  finger_feed feed;
};

TEST_F(gestures_on_display, SpreadingGivesZoomFrom100To200) {
  log.configure = {{GID_ZOOM, GC_ZOOM, 0}};
  spread_100_to_200(feed, 1000);
  pump();
  ASSERT_EQ(log.notifications.size(), 1u);
  int x = 100, y = 100;
  client_to_screen(window, x, y);
  EXPECT_EQ(log.notifications[0].x, x);
  EXPECT_EQ(log.notifications[0].y, y);
  const auto zoom = log.of(GID_ZOOM);
  ASSERT_GE(zoom.size(), 2u);
  EXPECT_EQ(log.ids().front(), GID_BEGIN);
  EXPECT_EQ(log.ids().back(), GID_END);
  EXPECT_EQ(zoom.front().arguments, 100u);
  EXPECT_EQ(zoom.front().flags, GF_BEGIN);
  EXPECT_EQ(zoom.back().arguments, 200u);
  EXPECT_EQ(zoom.back().flags, GF_END);
}

TEST_F(gestures_on_display, AQuarterTurnRotatesByAboutHalfPi) {
  log.configure = {{GID_ROTATE, GC_ROTATE, 0}};
  quarter_turn(feed, 1000);
  pump();
  const auto rotate = log.of(GID_ROTATE);
  ASSERT_GE(rotate.size(), 2u);
  EXPECT_NEAR(rotate_argument_to_angle(rotate.front().arguments), 0, 0.001);
  EXPECT_NEAR(rotate_argument_to_angle(rotate.back().arguments), std::numbers::pi / 2, 0.01);
}

TEST_F(gestures_on_display, WantingNoGesturesConfiguresNone) {
  spread_100_to_200(feed, 1000);
  pump();
  EXPECT_EQ(log.notifications.size(), 1u);
  EXPECT_TRUE(gesture_configuration(window).empty());
  EXPECT_TRUE(log.steps.empty());
}

}  // namespace
}  // namespace pal::testing
