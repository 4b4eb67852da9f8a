// An engine window's life: setup from the creation parameters, sizing by the document's limits,
// detaching (the idle timer stops, the view closes) and teardown with frame, icon and handlers in
// place, through the window's destruction.
#include <gtest/gtest.h>

#include "gool/bitmap.h"
#include "mswin/window_controls.h"
#include "tests/mswin/window_fixture.h"

namespace {

using namespace window_test;

TEST_F(engine_window, SetupTakesTheParametersState) {
  recording_window* owner = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP);
  owner->debug_mode = 3;
  html::window_params p(html::WINDOW_TYPE_TOOL);
  p.rtl = 1;
  p.parent = owner;
  p.unowned = 1;
  p.main_window = 1;
  p.debug = 0;
  tool::handle<recording_window> w(new recording_window(p));
  pal::create_window_params c;
  c.class_name = u"engine-window-test";
  c.width = c.height = 20;
  pal::window_handle h = pal::create_window(c);
  made.push_back(h);
  w->on_attach(h);
  views.push_back(w);
  std::string m = "<html><body>x</body></html>";
  p.html = tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size());
  EXPECT_TRUE(w->setup(p));
  EXPECT_TRUE(w->rtl);
  EXPECT_EQ(w->parent_view(), owner);
  EXPECT_TRUE(w->unowned);
  EXPECT_TRUE(w->main_window);
  EXPECT_EQ(w->window_type, html::WINDOW_TYPE_TOOL);
  EXPECT_EQ(w->debug_mode, 3);  // the owner's, over the parameters'
  EXPECT_TRUE(w->current_document());

  html::window_params none(html::WINDOW_TYPE_FRAME);
  tool::handle<recording_window> empty(new recording_window(none));
  EXPECT_FALSE(empty->setup(none));  // no markup, no URL: no document
  EXPECT_EQ(empty->debug_mode, 255);  // the process default
}

TEST_F(engine_window, SizingAsksWhetherTheWindowIsResizableFirst) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP,
                             "<html style='width:400px; min-width:300px; max-width:500px'><body/></html>");
  w->resizable = 255;  // not asked yet: a frame window is resizable by default
  rect r{0, 0, 99, 99};
  EXPECT_TRUE(w->on_sizing(6, r));  // dragging the right edge
  EXPECT_EQ(r.width(), 300);
  EXPECT_EQ(w->resizable, 1);
  r = {0, 0, 899, 99};
  EXPECT_TRUE(w->on_sizing(6, r));
  EXPECT_EQ(r.width(), 500);
}

TEST_F(engine_window, DetachStopsTheIdleTimerAndClosesTheView) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_POPUP);
  pal::window_handle h = w->hwnd();
  w->idle_request_count = 1;
  w->schedule_idle();
  ASSERT_TRUE(w->wake_timer);
  w->detach();
  EXPECT_FALSE(w->wake_timer);
  EXPECT_FALSE(pal::kill_timer(h, mswin::idle_timer_id));
  EXPECT_TRUE(w->closed);
  EXPECT_EQ(w->current_document(), nullptr);
  w->on_detach();
  EXPECT_EQ(mswin::window::from_handle(h), nullptr);
  EXPECT_EQ(w->hwnd(), 0u);
}

TEST_F(engine_window, TeardownWithAFrameIconAndHostObjectInPlace) {
  tool::handle<mswin::window_controls> controls;
  tool::weak_handle<html::view> view;
  {
    recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(w->change_frame_kind(3));
    w->set_icon(tool::handle<gool::bitmap>(new gool::bitmap({8, 8}, true)));
    w->host_object = new tool::resource();
    w->set_min_track_size({100, 100});
    controls = w->controls;
    view = w;
    pal::window_handle h = w->hwnd();
    w->detach();
    w->on_detach();
    pal::destroy_window(h);
    views.clear();
  }
  EXPECT_FALSE(view.ptr());  // the last reference went with the list
  ASSERT_TRUE(controls);
  EXPECT_EQ(controls->ref_count(), 1);  // the window and its handler chain let go of it
}

}  // namespace
