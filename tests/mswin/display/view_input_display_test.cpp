// The input seam on a real X server (run through scripts/with-display): XTest presses, wheel turns
// and keys on a GTK window reach the view's entries with the button words, wheel words, client
// points, virtual-key codes and characters the view reads.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/pal/display/display_pump.h"
#include "html/view/offscreen_view.h"
#include "mswin/raw_input.h"
#include "mswin/view_input.h"
#include "pal/window/event_loop.h"
#include "pal/window/focus.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

// Xlib's macros (None, Bool, Status) come last, after every header they would break.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>

namespace {

using display_test::pump_until;
using display_test::xdisplay;

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;

class input_view : public html::offscreen_view {
 public:
  input_view() : offscreen_view(nullptr, {200, 150}, {96, 96}) {}
  strings calls;
  bool on_mouse_raw(uint32_t code, uint32_t buttons, uint32_t key_state, point pt) override {
    char b[96];
    snprintf(b, sizeof b, "mouse %u %x %x %d,%d", code, buttons, key_state, pt.x, pt.y);
    calls.push_back(b);
    return false;
  }
  bool on_key(uint32_t kind, uint32_t code, uint32_t key_state) override {
    char b[64];
    snprintf(b, sizeof b, "key %u %x %x", kind, code, key_state);
    calls.push_back(b);
    return false;
  }
};

input_view* the_view = nullptr;
strings touch_frames;  // each WM_INPUT's device type and frame, as the seam reads it

intptr_t view_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  bool handled = false;
  if (code == pal::WM_INPUT) {
    tool::array<html::touch_contact> frame;
    std::string text = std::to_string(mswin::read_raw_input(lp, frame)) + ":";
    for (const html::touch_contact& c : frame)
      text += " " + std::to_string(c.id) + "@" + std::to_string(c.x) + "," + std::to_string(c.y);
    touch_frames.push_back(text);
  }
  if (the_view && mswin::dispatch_view_input(the_view, w, code, wp, lp, handled)) return 0;
  return pal::default_window_procedure(w, code, wp, lp);
}

class seam_on_display : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
    pal::window_class cls;
    cls.name = u"view-input-display";
    cls.style = pal::CS_DBLCLKS;
    cls.procedure = view_procedure;
    pal::register_class(cls);
    view = new input_view();
    the_view = view;
    pal::create_window_params p;
    p.class_name = cls.name;
    p.x = 300, p.y = 300, p.width = 200, p.height = 150, p.style = pal::WS_OVERLAPPEDWINDOW;
    window = pal::create_window(p);
    pal::show_window(window, pal::SW_SHOW);
    ASSERT_TRUE(pump_until([&] {
      GtkWidget* g = pal::gtk_widget_of(window);
      return g && gtk_widget_get_mapped(g) && gtk_window_has_toplevel_focus(GTK_WINDOW(g));
    }));
  }
  void TearDown() override {
    pal::destroy_window(window);
    pump_until([] { return false; }, 50);
    the_view = nullptr;
  }
  bool heard(const std::string& prefix) {
    for (const std::string& c : view->calls)
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // The calls starting with the prefix.
  strings only(const std::string& prefix) {
    strings out;
    for (const std::string& c : view->calls)
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
  }

  tool::handle<input_view> view;
  pal::window_handle window = 0;
};

TEST_F(seam_on_display, PressesAndWheelTurnsReachTheView) {
  pal::window_rect b;
  ASSERT_TRUE(pal::window_bounds(window, b));
  display_test::fake_motion(10, 10);
  pump_until([] { return false; }, 30);
  display_test::fake_motion(b.left + 40, b.top + 30);
  ASSERT_TRUE(pump_until([&] { return heard("mouse 2 "); }));
  view->calls.clear();
  for (unsigned button : {1u, 3u, 4u}) {  // left, right, the wheel turned up
    display_test::fake_button(button, true);
    display_test::fake_button(button, false);
  }
  ASSERT_TRUE(pump_until([&] { return heard("mouse 6 "); }));
  EXPECT_EQ(only("mouse 4 "), (strings{"mouse 4 1 0 40,30", "mouse 4 2 0 40,30"}));
  EXPECT_EQ(only("mouse 3 "), (strings{"mouse 3 1 0 40,30", "mouse 3 2 0 40,30"}));
  EXPECT_EQ(only("mouse 6 "), (strings{"mouse 6 78 0 40,30"}));
  // The double-click time the window answers the view with is GTK's setting.
  g_object_set(gtk_settings_get_default(), "gtk-double-click-time", 250, nullptr);
  EXPECT_EQ(pal::double_click_time(), 250u);
}

TEST_F(seam_on_display, KeysReachTheViewAsVirtualKeysAndCharacters) {
  // One key at a time, each handled before the next: the key state word is read as its message
  // is handled.
  auto key = [&](unsigned long keysym, bool press, size_t calls_after) {
    XTestFakeKeyEvent(xdisplay(), XKeysymToKeycode(xdisplay(), keysym), press, CurrentTime);
    XSync(xdisplay(), False);
    return pump_until([&] { return view->calls.size() >= calls_after; });
  };
  ASSERT_TRUE(key(XK_a, true, 2));
  ASSERT_TRUE(key(XK_a, false, 3));
  ASSERT_TRUE(key(XK_Shift_L, true, 4));
  ASSERT_TRUE(key(XK_Left, true, 5));
  ASSERT_TRUE(key(XK_Left, false, 6));
  ASSERT_TRUE(key(XK_Shift_L, false, 7));
  EXPECT_EQ(view->calls, (strings{"key 0 41 0", "key 2 61 0", "key 1 41 0", "key 0 10 2", "key 0 25 22",
                                  "key 1 25 22", "key 1 10 0"}));
}

// GDK's touch events as the X server gives them for a touch screen, synthesized into the area's
// handler: Xvfb has no touch device and the X test extension makes no touches. The touch screen is
// a GDK device the server does not know, so its axes are the screen's pixels.
TEST_F(seam_on_display, TouchScreenFingersReachTheViewAsContactFrames) {
  GtkWidget* top = pal::gtk_widget_of(window);
  GtkWidget* area = gtk_bin_get_child(GTK_BIN(top));
  GdkWindow* gw = gtk_widget_get_window(area);
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  GdkDevice* screen = GDK_DEVICE(g_object_new(GDK_TYPE_X11_DEVICE_XI2, "name", "test touch screen", "type",
                                              GDK_DEVICE_TYPE_SLAVE, "input-source", GDK_SOURCE_TOUCHSCREEN,
                                              "input-mode", GDK_MODE_SCREEN, "has-cursor", FALSE, "display", display,
                                              "device-id", 4000, nullptr));
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gw, &origin_x, &origin_y);
  auto send = [&](GdkDevice* source, GdkEventType type, int sequence, double x, double y) {
    GdkEvent* e = gdk_event_new(type);
    e->touch.window = GDK_WINDOW(g_object_ref(gw));
    e->touch.sequence = reinterpret_cast<GdkEventSequence*>(GINT_TO_POINTER(sequence));
    e->touch.x = x, e->touch.y = y;
    e->touch.x_root = origin_x + x, e->touch.y_root = origin_y + y;
    e->touch.time = GDK_CURRENT_TIME;
    gdk_event_set_device(e, pointer);
    gdk_event_set_source_device(e, source);
    gtk_main_do_event(e);
    gdk_event_free(e);
  };
  view->last_mouse_point = {12, 34};
  touch_frames.clear();
  // Touches of a mouse are no touch contacts.
  send(pointer, GDK_TOUCH_BEGIN, 5, 20, 30);
  send(pointer, GDK_TOUCH_END, 5, 20, 30);
  ASSERT_TRUE(pump_until([&] { return touch_frames.size() == 2; }));
  EXPECT_EQ(touch_frames, (strings{"0:", "0:"}));
  EXPECT_FALSE(heard("mouse 25"));
  // Two fingers of the touch screen down, one moving, both lifted.
  touch_frames.clear();
  send(screen, GDK_TOUCH_BEGIN, 7, 20, 30);
  send(screen, GDK_TOUCH_BEGIN, 8, 60, 70);
  send(screen, GDK_TOUCH_UPDATE, 7, 25, 30);
  send(screen, GDK_TOUCH_END, 8, 60, 70);
  send(screen, GDK_TOUCH_END, 7, 25, 30);
  ASSERT_TRUE(pump_until([&] { return heard("mouse 253 "); }));
  auto at = [&](int id, int x, int y) {
    return " " + std::to_string(id) + "@" + std::to_string(origin_x + x) + "," + std::to_string(origin_y + y);
  };
  EXPECT_EQ(touch_frames, (strings{"2:" + at(0, 20, 30), "2:" + at(0, 20, 30) + at(1, 60, 70),
                                   "2:" + at(0, 25, 30) + at(1, 60, 70), "2:" + at(0, 25, 30), "2:"}));
  EXPECT_EQ(only("mouse 25"), (strings{"mouse 252 0 40 12,34", "mouse 253 0 40 12,34"}));
  // The device was described at its first touch, with the screen's pixels as its axes.
  const mswin::touch_device* d = mswin::touch_device::of(reinterpret_cast<intptr_t>(screen));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->x_max, WidthOfScreen(gdk_x11_screen_get_xscreen(gdk_screen_get_default())) - 1);
  EXPECT_EQ(d->contact_slots, 0u);
  g_object_unref(screen);
}

}  // namespace
