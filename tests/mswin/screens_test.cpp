// Monitors and screens over the headless window driver: inclusive edges, numbering, names, work
// areas by the window or a rectangle's centre, captures of a monitor's exact size.
#include <gtest/gtest.h>

#include "mswin/screens.h"
#include "pal/window/message_queue.h"
#include "pal/window/monitors.h"
#include "pal/window/paint.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace {

using rect = gool::geom::rect_t<int>;

intptr_t plain_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  return pal::default_window_procedure(w, code, wp, lp);
}

class screens : public ::testing::Test {
 protected:
  void SetUp() override {
    pal::window_class cls;
    cls.name = u"screens-test";
    cls.procedure = plain_procedure;
    pal::register_class(cls);
  }
  void TearDown() override {
    for (auto w : made) pal::destroy_window(w);
    pal::set_headless_monitors({});
  }
  pal::window_handle make(int x, int y, int w, int h) {
    pal::create_window_params p;
    p.class_name = u"screens-test";
    p.x = x, p.y = y, p.width = w, p.height = h;
    p.style = pal::WS_POPUP;
    auto handle = pal::create_window(p);
    made.push_back(handle);
    return handle;
  }
  static void two_monitors() {
    pal::monitor_info a, b;
    a.bounds = {0, 0, 1920, 1080}, a.work_area = {0, 0, 1920, 1040}, a.primary = true;
    b.bounds = {1920, 0, 3200, 1024}, b.work_area = {1920, 30, 3200, 1024}, b.model = u"Wide 27";
    pal::set_headless_monitors({a, b});
  }
  std::vector<pal::window_handle> made;
};

TEST_F(screens, OneMonitorWithInclusiveEdges) {
  mswin::screen_info info;
  ASSERT_TRUE(mswin::get_screen_info(0, info));
  EXPECT_EQ(info.monitor, (rect{0, 0, 1919, 1079}));
  EXPECT_EQ(info.work_area, (rect{0, 0, 1919, 1039}));
  EXPECT_TRUE(info.primary);
  EXPECT_EQ(info.name, tool::wstring(u"monitor 0"));
  // Outside the list: false and the record as it was.
  mswin::screen_info untouched;
  untouched.primary = true;
  untouched.monitor = {1, 2, 3, 4};
  EXPECT_FALSE(mswin::get_screen_info(1, untouched));
  EXPECT_FALSE(mswin::get_screen_info(-1, untouched));
  EXPECT_EQ(untouched.monitor, (rect{1, 2, 3, 4}));
  EXPECT_TRUE(untouched.primary);
  EXPECT_EQ(mswin::monitor_name(7), tool::wstring(u"monitor 7"));
}

TEST_F(screens, AWindowMovedRightIsOnTheSecondMonitor) {
  two_monitors();
  pal::window_handle w = make(100, 100, 300, 200);
  EXPECT_EQ(mswin::screen_index(w), 0);
  pal::set_window_pos(w, 0, 2500, 100, 0, 0, pal::SWP_NOSIZE | pal::SWP_NOZORDER);
  EXPECT_EQ(mswin::screen_index(w), 1);
  EXPECT_EQ(mswin::monitor_name(1), tool::wstring(u"Wide 27"));
  mswin::screen_info info;
  ASSERT_TRUE(mswin::get_screen_info(1, info));
  EXPECT_FALSE(info.primary);
  EXPECT_EQ(info.name, tool::wstring(u"Wide 27"));
  pal::destroy_window(w);
  EXPECT_EQ(mswin::screen_index(w), -1);
}

TEST_F(screens, WorkAreasByCentreOrByTheWindow) {
  two_monitors();
  pal::window_handle w = make(2000, 100, 300, 200);
  // The centre of (1800, 0)-(2100, 10) is on the second monitor.
  EXPECT_EQ(mswin::monitor_work_area(w, {1800, 0, 2100, 10}), (rect{1920, 30, 3199, 1023}));
  EXPECT_EQ(mswin::monitor_work_area(w, {0, 0, 100, 100}), (rect{0, 0, 1919, 1039}));
  // Inverted: the window's own monitor.
  EXPECT_EQ(mswin::monitor_work_area(w, {10, 10, 0, 0}), (rect{1920, 30, 3199, 1023}));
  // A dead window and an inverted rectangle: the system work area.
  pal::destroy_window(w);
  EXPECT_EQ(mswin::monitor_work_area(w, {10, 10, 0, 0}), (rect{0, 0, 1919, 1039}));
}

TEST_F(screens, CaptureHasTheMonitorsSizeAndNoAlpha) {
  two_monitors();
  pal::window_handle w = make(1930, 10, 20, 20);
  pal::pixel_image picture;
  picture.width = picture.height = 20;
  picture.pixels.assign(400, 0x80402010u);  // half-transparent
  ASSERT_TRUE(pal::update_layered_window(w, picture, 1930, 10));
  pal::show_window(w, pal::SW_SHOWNOACTIVATE);
  auto shot = mswin::capture_screen(1);
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->width, 1280);
  EXPECT_EQ(shot->height, 1024);
  EXPECT_FALSE(shot->has_alpha());
  EXPECT_EQ(shot->row(15)[15], 0xFF402010u);  // the window over black, made opaque
  EXPECT_EQ(shot->row(0)[0], 0xFF000000u);
  EXPECT_FALSE(mswin::capture_screen(2));
}

}  // namespace
