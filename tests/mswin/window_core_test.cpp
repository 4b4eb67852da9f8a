// The core of an engine window over the headless window layer: closing, the idle wake-up (also from
// a worker thread), the timer procedure, placement while minimized, invalidation and painting while
// closing, focus of a minimized window, the class, and the cached resolution.
#include <gtest/gtest.h>

#include <thread>

#include "pal/window/focus.h"
#include "pal/window/monitors.h"
#include "tests/mswin/window_fixture.h"

namespace {

using namespace window_test;

// Runs the idle work loading left and stops the wake timer, so that the next request schedules.
void settle(recording_window* w) {
  for (int i = 0; i < 10 && !w->do_idle_now(); ++i) {
  }
  pal::kill_timer(w->hwnd(), mswin::idle_timer_id);
  w->wake_timer = false;
  pal::message m;
  while (pal::peek_message(m, w->hwnd(), mswin::idle_message(), mswin::idle_message(), pal::PM_REMOVE)) {
  }
  ASSERT_EQ(w->idle_pending, 0u);
  w->calls.clear();
}

TEST_F(engine_window, RequestClosePostsTheEnginesOwnCloseExceptForChildren) {
  recording_window* top = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW);
  recording_window* child = make(html::WINDOW_TYPE_CHILD, pal::WS_CHILD, "<html/>", {0, 0, 49, 49}, 0, top->hwnd());
  recording_window* empty = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW, nullptr);

  EXPECT_TRUE(child->request_close());
  EXPECT_TRUE(take(child->hwnd(), pal::WM_CLOSE).empty());

  EXPECT_TRUE(top->request_close());
  std::vector<pal::message> closes = take(top->hwnd(), pal::WM_CLOSE);
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].wparam, uintptr_t(top->hwnd()));  // recognisable as the engine's own close
  EXPECT_TRUE(pal::is_window(top->hwnd()));

  EXPECT_FALSE(empty->request_close());  // no document
  EXPECT_TRUE(take(empty->hwnd(), pal::WM_CLOSE).empty());
}

TEST_F(engine_window, IdleWakeUpIsATimerBelowAHundredRequestsAndAMessageFrom) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW);
  pal::window_handle h = w->hwnd();
  settle(w);

  w->idle_request_count = 99;
  w->schedule_idle();
  EXPECT_TRUE(w->wake_timer);
  EXPECT_TRUE(take(h, mswin::idle_message()).empty());
  // The timer runs the idle pass through the timer procedure and stops once it answers done.
  pal::message m;
  ASSERT_TRUE(pal::get_message(m, h, pal::WM_TIMER, pal::WM_TIMER));
  EXPECT_EQ(m.wparam, mswin::idle_timer_id);
  pal::dispatch_message(m);
  EXPECT_EQ(w->calls, strings{"idle"});
  EXPECT_FALSE(w->wake_timer);
  EXPECT_FALSE(pal::kill_timer(h, mswin::idle_timer_id));  // already stopped

  w->calls.clear();
  w->idle_request_count = 100;
  w->schedule_idle();
  EXPECT_FALSE(w->wake_timer);
  EXPECT_EQ(take(h, mswin::idle_message()).size(), 1u);
}

TEST_F(engine_window, AWakeUpFromAWorkerThreadArrives) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW);
  pal::window_handle h = w->hwnd();
  settle(w);
  // A closure posted from a worker asks for the idle pass there.
  std::thread worker([w] { w->post_closure(new html::view_closure([] {}), false); });
  worker.join();
  EXPECT_FALSE(w->wake_timer);  // no timer can be set off the window's thread
  pal::message m;
  ASSERT_TRUE(pal::peek_message(m, h, mswin::idle_message(), mswin::idle_message(), pal::PM_REMOVE));
  pal::dispatch_message(m);
  EXPECT_EQ(w->calls, strings{"idle"});
  EXPECT_TRUE(w->posted_closures.is_empty());  // the idle pass ran the closure
}

TEST_F(engine_window, TheTimerProcedureStopsTimersOfWindowsWithoutView) {
  pal::create_window_params c;
  c.class_name = u"engine-window-test";
  c.width = c.height = 10;
  pal::window_handle h = pal::create_window(c);
  made.push_back(h);
  ASSERT_TRUE(pal::set_timer(h, 7, 10, mswin::timer_proc));
  mswin::timer_proc(h, pal::WM_TIMER, 7, 0);
  EXPECT_FALSE(pal::kill_timer(h, 7));

  // With a view, other ids go to its timer entry.
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW);
  w->arm_platform_timer(1234, 50, 0);
  mswin::timer_proc(w->hwnd(), pal::WM_TIMER, 1234, 0);
  EXPECT_EQ(w->calls, strings{"timer 1234"});
  w->arm_platform_timer(1234, 0, 0);
  EXPECT_FALSE(pal::kill_timer(w->hwnd(), 1234));
}

TEST_F(engine_window, AMinimizedWindowReportsItsNormalPlacement) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>", {100, 50, 299, 149});
  pal::window_handle h = w->hwnd();
  pal::show_window(h, pal::SW_SHOW);
  EXPECT_EQ(w->window_position(), (point{100, 50}));
  EXPECT_EQ(w->window_size(), (point{200, 100}));
  pal::show_window(h, pal::SW_MINIMIZE);
  EXPECT_EQ(w->window_state(), 2);
  EXPECT_EQ(w->window_position(), (point{100, 50}));
  EXPECT_EQ(w->window_size(), (point{200, 100}));
  EXPECT_EQ(w->screen_origin(), (point{100, 50}));
  pal::show_window(h, pal::SW_HIDE);
  EXPECT_EQ(w->window_state(), 4);
  EXPECT_EQ(w->window_position(), (point{100, 50}));
}

TEST_F(engine_window, MovingPlacesTheClientArea) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>", {100, 50, 299, 149});
  w->move_to({10, 20, 109, 69}, true);
  pal::window_rect b;
  ASSERT_TRUE(pal::window_bounds(w->hwnd(), b));
  EXPECT_EQ(b, (pal::window_rect{10, 20, 110, 70}));
  EXPECT_TRUE(w->explicitly_placed);
  EXPECT_EQ(w->frame_margins(), (rect{0, 0, 0, 0}));  // no decoration headless
}

TEST_F(engine_window, InvalidationUnitesTheDirtyAreaAndNothingHappensWhileClosing) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>", {0, 0, 199, 99});
  pal::window_handle h = w->hwnd();
  pal::show_window(h, pal::SW_SHOW);
  pump();
  w->dirty_area = {0, 0, -1, -1};
  w->invalidate({10, 10, 19, 19});
  w->invalidate({30, 5, 39, 14});
  EXPECT_EQ(text_of(w->dirty_area), "10,5,39,19");
  pal::window_rect update;
  ASSERT_TRUE(pal::get_update_rect(h, update));
  EXPECT_EQ(update, (pal::window_rect{10, 5, 40, 20}));
  w->calls.clear();
  pump();
  // The idle pass may run too on a slow machine (its 10 ms timer); only the paints count here.
  strings paints;
  for (const std::string& c : w->calls)
    if (c.rfind("paint", 0) == 0) paints.push_back(c);
  EXPECT_EQ(paints, strings{"paint 10,5,39,19"});

  w->refresh();
  EXPECT_EQ(text_of(w->dirty_area), "0,0,199,99");
  pump();

  // Closing: a refresh or invalidation asks for nothing, and WM_PAINT only validates.
  w->calls.clear();
  w->closed = true;
  w->invalidate({0, 0, 9, 9});
  w->refresh();
  EXPECT_FALSE(pal::get_update_rect(h, update));
  pal::invalidate_rect(h, nullptr);
  pump();
  EXPECT_TRUE(w->calls.empty());
  EXPECT_FALSE(pal::get_update_rect(h, update));
  w->closed = false;
}

TEST_F(engine_window, FocusingAnElementOfAMinimizedWindowLeavesTheSystemFocus) {
  recording_window* other = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>");
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html><body><input id=a></body></html>");
  pal::show_window(other->hwnd(), pal::SW_SHOW);
  pal::show_window(w->hwnd(), pal::SW_SHOW);
  pal::set_focus(other->hwnd());
  html::element* root = w->current_document();
  ASSERT_TRUE(root);

  pal::show_window(w->hwnd(), pal::SW_MINIMIZE);
  pal::set_focus(other->hwnd());
  w->set_focus_element(root, 0, true);
  EXPECT_EQ(pal::focus_window(), other->hwnd());

  pal::show_window(w->hwnd(), pal::SW_RESTORE);
  pal::set_focus(other->hwnd());
  w->set_focus_element(root, 0, true);
  EXPECT_EQ(pal::focus_window(), w->hwnd());
}

TEST_F(engine_window, AttachingAsksForDoubleClicksAndRecordsTheChildFlag) {
  recording_window* top = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>");
  recording_window* child = make(html::WINDOW_TYPE_CHILD, pal::WS_CHILD, "<html/>", {0, 0, 9, 9}, 0, top->hwnd());
  EXPECT_EQ(pal::class_style(top->hwnd()) & (pal::CS_DBLCLKS | pal::CS_HREDRAW | pal::CS_VREDRAW),
            pal::CS_DBLCLKS | pal::CS_HREDRAW | pal::CS_VREDRAW);
  EXPECT_EQ(top->child, 0);
  EXPECT_EQ(child->child, 1);
  EXPECT_EQ(mswin::window::from_handle(top->hwnd()), top);
}

TEST_F(engine_window, TheResolutionIsReadOnceFromTheMonitor) {
  std::vector<pal::monitor_info> list(1);
  list[0].bounds = {0, 0, 1000, 800};
  list[0].work_area = list[0].bounds;
  list[0].primary = true;
  list[0].dpi = 144;
  pal::set_headless_monitors(list);
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>");
  w->refresh_pixels_per_inch();
  EXPECT_EQ(w->pixels_per_inch(), (point{144, 144}));
  list[0].dpi = 192;
  pal::set_headless_monitors(list);
  EXPECT_EQ(w->pixels_per_inch(), (point{144, 144}));  // cached
  w->resolution = {int32_t(0x80000001u), int32_t(0x80000001u)};
  EXPECT_EQ(w->pixels_per_inch(), (point{0, 0}));  // the inherit marker reads as 0
  w->refresh_pixels_per_inch();
  EXPECT_EQ(w->pixels_per_inch(), (point{192, 192}));
  pal::set_headless_monitors({});
}

TEST_F(engine_window, AResolutionChangeTakesTheNewResolutionAndTheSuggestedPlace) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>", {100, 50, 299, 149});
  w->on_dpi_changed({144, 144}, {10, 20, 309, 169});
  EXPECT_EQ(w->pixels_per_inch(), (point{144, 144}));
  pal::window_rect b;
  ASSERT_TRUE(pal::window_bounds(w->hwnd(), b));
  EXPECT_EQ(b, (pal::window_rect{10, 20, 310, 170}));  // the rectangle as suggested
}

TEST_F(engine_window, ActivationMakesTheWindowActive) {
  recording_window* a = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>");
  recording_window* b = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP, "<html/>");
  pal::show_window(a->hwnd(), pal::SW_SHOW);
  pal::show_window(b->hwnd(), pal::SW_SHOW);
  EXPECT_TRUE(a->activate(true));
  EXPECT_EQ(pal::active_window(), a->hwnd());
  EXPECT_TRUE(b->activate(false));
  EXPECT_EQ(pal::active_window(), b->hwnd());
}

}  // namespace
