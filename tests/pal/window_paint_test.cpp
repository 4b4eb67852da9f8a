// Painting through begin_paint/end_paint into the back buffer, presented frames, composition of
// children over parents, layered updates and screen pictures; the event loop's watched descriptor.
#include <unistd.h>

#include <thread>

#include "pal/gfx2d/brush.h"
#include "pal/window/event_loop.h"
#include "pal/window/paint.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

using paint = window_test;

// Fills the window's update area with one colour through the 2-D target, as a WM_PAINT would.
void paint_with(window_handle w, float r, float g, float b, float a) {
  paint_info p;
  ASSERT_TRUE(begin_paint(w, p));
  p.target->begin_draw();
  tool::handle<gfx2d::solid_color_brush> brush = new gfx2d::solid_color_brush({r, g, b, a});
  p.target->fill_rectangle({-1000, -1000, 1000, 1000}, brush.ptr());
  p.target->end_draw();
  ASSERT_TRUE(end_paint(w, p));
}

TEST_F(paint, OnlyTheUpdateAreaIsPaintedAndPresented) {
  window_handle w = make(0, 0, 40, 30);
  invalidate_rect(w, nullptr);
  paint_with(w, 0, 0, 1, 1);  // blue everywhere
  window_rect r{10, 5, 20, 15};
  invalidate_rect(w, &r);
  paint_info p;
  ASSERT_TRUE(begin_paint(w, p));
  EXPECT_EQ(p.rect, r);
  window_rect left;
  EXPECT_FALSE(get_update_rect(w, left));  // begin_paint validated it
  paint_info again;
  EXPECT_FALSE(begin_paint(w, again));     // already painting
  p.target->begin_draw();
  tool::handle<gfx2d::solid_color_brush> red = new gfx2d::solid_color_brush({1, 0, 0, 1});
  p.target->fill_rectangle({0, 0, 40, 30}, red.ptr());
  p.target->end_draw();
  ASSERT_TRUE(end_paint(w, p));
  EXPECT_FALSE(end_paint(w, p));
  pixel_image frame;
  ASSERT_TRUE(window_frame(w, frame));
  ASSERT_EQ(frame.width, 40);
  EXPECT_EQ(frame.at(10, 5), 0xFFFF0000u);
  EXPECT_EQ(frame.at(19, 14), 0xFFFF0000u);
  EXPECT_EQ(frame.at(20, 15), 0xFF0000FFu);
  EXPECT_EQ(frame.at(9, 5), 0xFF0000FFu);
  // Nothing invalid: an empty rectangle and nothing drawn.
  ASSERT_TRUE(begin_paint(w, p));
  EXPECT_TRUE(p.rect.empty());
  ASSERT_TRUE(end_paint(w, p));
}

TEST_F(paint, APartialPaintStartsFromWhatIsPresented) {
  // Whole paints swap the back buffer and the frame; the partial paints after them still start
  // from the frame on the screen, not from the older one the buffer held.
  window_handle w = make(0, 0, 40, 30);
  for (float g : {0.f, 1.f}) {
    SCOPED_TRACE(g);
    invalidate_rect(w, nullptr);
    paint_with(w, 1, g, 0, 1);  // red, then yellow
    const uint32_t whole = g == 0 ? 0xFFFF0000u : 0xFFFFFF00u;
    window_rect r{10, 5, 20, 15};
    invalidate_rect(w, &r);
    paint_with(w, 0, 0, 1, 0.5f);  // half-transparent blue over what is shown
    pixel_image frame;
    ASSERT_TRUE(window_frame(w, frame));
    EXPECT_EQ(frame.at(0, 0), whole);
    const uint32_t mixed = frame.at(12, 7);
    EXPECT_EQ(mixed >> 24, 0xFFu);
    EXPECT_NEAR(int((mixed >> 16) & 0xFF), 0x80, 2);
    // Nothing drawn in a partial paint leaves the frame as it was.
    window_rect corner{30, 20, 40, 30};
    invalidate_rect(w, &corner);
    paint_info p;
    ASSERT_TRUE(begin_paint(w, p));
    ASSERT_TRUE(end_paint(w, p));
    ASSERT_TRUE(window_frame(w, frame));
    EXPECT_EQ(frame.at(35, 25), whole);
  }
}

TEST_F(paint, FramesFollowTheSizeAndChildrenComposeOverParents) {
  window_handle parent = make(0, 0, 20, 20);
  window_handle child = make(5, 5, 10, 10, parent);
  show_window(child, SW_SHOW);
  invalidate_rect(parent, nullptr);
  paint_with(parent, 1, 0, 0, 1);
  invalidate_rect(child, nullptr);
  paint_with(child, 0, 0, 1, 0.5f);  // half-transparent blue
  pixel_image picture;
  ASSERT_TRUE(compose_window(parent, picture));
  EXPECT_EQ(picture.at(0, 0), 0xFFFF0000u);
  uint32_t mixed = picture.at(7, 7);  // red shows through the child
  EXPECT_EQ(mixed >> 24, 0xFFu);
  EXPECT_NEAR(int((mixed >> 16) & 0xFF), 0x80, 2);
  EXPECT_NEAR(int(mixed & 0xFF), 0x80, 2);
  show_window(child, SW_HIDE);
  ASSERT_TRUE(compose_window(parent, picture));
  EXPECT_EQ(picture.at(7, 7), 0xFFFF0000u);
  // Growing keeps what was presented and leaves the new part transparent.
  set_window_pos(parent, 0, 0, 0, 30, 20, SWP_NOMOVE | SWP_NOZORDER);
  ASSERT_TRUE(window_frame(parent, picture));
  EXPECT_EQ(picture.width, 30);
  EXPECT_EQ(picture.at(19, 0), 0xFFFF0000u);
  EXPECT_EQ(picture.at(25, 0), 0u);
}

TEST_F(paint, ScreenPicturesComposeVisibleTopLevelsOverBlack) {
  window_handle low = make(10, 10, 20, 20), high = make(20, 20, 20, 20);
  invalidate_rect(low, nullptr);
  paint_with(low, 0, 1, 0, 1);
  pixel_image layered;
  layered.width = layered.height = 20;
  layered.pixels.assign(400, 0xFFFFFFFFu);
  ASSERT_TRUE(update_layered_window(high, layered, 25, 25));
  window_rect b;
  window_bounds(high, b);
  EXPECT_EQ(b, (window_rect{25, 25, 45, 45}));
  pixel_image screen;
  ASSERT_TRUE(capture_screen_area({0, 0, 50, 50}, screen));
  EXPECT_EQ(screen.at(15, 15), 0xFF000000u);  // nothing shown yet
  show_window(low, SW_SHOWNOACTIVATE);
  show_window(high, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(capture_screen_area({0, 0, 50, 50}, screen));
  EXPECT_EQ(screen.at(5, 5), 0xFF000000u);
  EXPECT_EQ(screen.at(15, 15), 0xFF00FF00u);
  EXPECT_EQ(screen.at(27, 27), 0xFFFFFFFFu);  // the higher window covers the lower one
  EXPECT_FALSE(capture_screen_area({0, 0, 0, 10}, screen));
  layered.pixels.pop_back();
  EXPECT_FALSE(update_layered_window(high, layered, 0, 0));  // fewer pixels than the size says
}

TEST_F(paint, UpdateWindowSendsPaintAtOnce) {
  window_handle w = make();
  EXPECT_TRUE(update_window(w));
  EXPECT_TRUE(codes_of(w).back() != WM_PAINT);
  invalidate_rect(w, nullptr);
  heard.clear();
  ASSERT_TRUE(update_window(w));
  EXPECT_EQ(codes_of(w), (std::vector<uint32_t>{WM_PAINT}));
  window_rect r;
  EXPECT_FALSE(get_update_rect(w, r));  // the default procedure validated it
}

TEST_F(paint, AWatchedDescriptorWakesTheWaitAndCallsItsWaker) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  window_handle w = make();
  int called = 0;
  set_loop_watch(
      fds[0], [] { return -1; },
      [&] {
        char c;
        if (read(fds[0], &c, 1) == 1) ++called;
        post_message(w, WM_USER + 9, 0, 0);  // what a dispatcher's pump would do
      });
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    (void)!write(fds[1], "x", 1);
  });
  message m;
  ASSERT_TRUE(get_message(m));
  writer.join();
  EXPECT_EQ(m.code, WM_USER + 9);
  EXPECT_EQ(called, 1);
  // A time limit alone calls the waker too.
  int timed = 0;
  set_loop_watch(fds[0], [] { return 20; }, [&] { ++timed; post_message(w, WM_USER + 10, 0, 0); });
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.code, WM_USER + 10);
  EXPECT_GE(timed, 1);
  clear_loop_watch();
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace pal::testing
