// An engine window's own frame, headless, from input to the view: a press on the caption element
// of a custom-frame document drags the window between the view's size-move notices, with the
// moving notice at each step and no mouse call; the track sizes reach the window layer as client
// sizes (the frame the dispatcher adds is taken off again) and keep the window's size inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/view/window_params.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/input.h"
#include "pal/window/message_queue.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

namespace {

using strings = std::vector<std::string>;
using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

std::string text_of(const rect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Records the size-move notices and the mouse calls that reach the view.
class drag_view : public mswin::window {
 public:
  explicit drag_view(const html::window_params& p) : mswin::window(p) {}
  strings calls;
  void on_enter_size_move() override { calls.push_back("enter_size_move"); }
  void on_exit_size_move() override { calls.push_back("exit_size_move"); }
  bool on_moving(rect& r) override {
    calls.push_back("moving " + text_of(r));
    return false;
  }
  bool on_mouse_raw(uint32_t code, uint32_t buttons, uint32_t key_state, point pt) override {
    calls.push_back("mouse " + std::to_string(code));
    return mswin::window::on_mouse_raw(code, buttons, key_state, pt);
  }
};

std::vector<tool::handle<drag_view>>* views = nullptr;

void make_drag_view(tool::handle<html::view>& out, const html::window_params& p) {
  tool::handle<drag_view> v(new drag_view(p));
  views->push_back(v);
  out = v.ptr();
}

class window_drag : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mswin::register_child_class());
    views = &made_views;
    mswin::set_window_view_maker(make_drag_view);
    pal::reset_input_state();
  }
  void TearDown() override {
    pal::set_headless_frame_extents({});
    for (pal::window_handle h : windows)
      if (pal::is_window(h)) pal::destroy_window(h);
    pump();
    mswin::set_window_view_maker(nullptr);
    made_views.clear();
    views = nullptr;
    pal::reset_input_state();
  }
  // A top-level of the engine's child class at (100, 50), 300 x 200, showing the markup.
  drag_view* open(uint32_t style, const char* markup) {
    pal::create_window_params c;
    c.class_name = mswin::child_class_name;
    c.style = style;
    c.x = 100, c.y = 50, c.width = 300, c.height = 200;
    pal::window_handle h = pal::create_window(c);
    EXPECT_NE(h, 0u);
    windows.push_back(h);
    auto* w = dynamic_cast<drag_view*>(mswin::window::from_handle(h));
    EXPECT_NE(w, nullptr);
    if (!w) return nullptr;
    std::string m(markup);
    EXPECT_TRUE(w->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), "about:drag"));
    pal::show_window(h, pal::SW_SHOW);
    w->update_layout_now(false);
    pump();
    w->calls.clear();
    return w;
  }
  static void pump() {
    pal::message m;
    while (pal::peek_message(m, 0, 0, 0, pal::PM_REMOVE)) pal::dispatch_message(m);
  }
  static void pointer(pal::window_handle h, pal::pointer_event::kind_t kind, int sx, int sy) {
    pal::window_rect b;
    pal::window_bounds(h, b);
    pal::pointer_event e;
    e.kind = kind, e.window = h, e.button = 1, e.x = sx - b.left, e.y = sy - b.top, e.time = 500;
    pal::translate_pointer(e);
    pump();
  }
  std::vector<tool::handle<drag_view>> made_views;
  std::vector<pal::window_handle> windows;
};

TEST_F(window_drag, TheCaptionOfATransparentFrameDragsTheWindow) {
  drag_view* w = open(pal::WS_POPUP,
                      "<html window-frame=\"transparent\"><body style=\"margin:0\"><header role=\"window-caption\" "
                      "style=\"display:block;height:30px\">title</header><p>text</p></body></html>");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->current_frame_kind(), 1);
  pal::window_handle h = w->hwnd();
  pointer(h, pal::pointer_event::press, 110, 60);
  pointer(h, pal::pointer_event::motion, 150, 80);
  pointer(h, pal::pointer_event::release, 150, 80);
  // The rectangle the view sees is inclusive.
  EXPECT_EQ(w->calls, (strings{"enter_size_move", "moving 140,70,439,269", "exit_size_move"}));
  pal::window_rect b;
  pal::window_bounds(h, b);
  EXPECT_EQ(b, (pal::window_rect{140, 70, 440, 270}));

  // Below the caption the press is the document's.
  w->calls.clear();
  pointer(h, pal::pointer_event::press, 200, 200);
  ASSERT_FALSE(w->calls.empty());
  EXPECT_EQ(w->calls.front(), "mouse 4");
  EXPECT_EQ(pal::dragged_window(), 0u);
}

TEST_F(window_drag, AnExtendedFrameKeepsItsStylesAndDrawsItsOwnCaption) {
  pal::set_headless_frame_extents({4, 30, 4, 4});
  drag_view* w = open(pal::WS_OVERLAPPEDWINDOW,
                      "<html window-frame=\"extended\"><body style=\"margin:0\"><header role=\"window-caption\" "
                      "style=\"display:block;height:30px\">title</header><p>text</p></body></html>");
  ASSERT_TRUE(w);
  ASSERT_EQ(w->current_frame_kind(), 4);
  pal::window_handle h = w->hwnd();
  EXPECT_EQ(uint32_t(pal::window_long(h, pal::GWL_STYLE)) & pal::WS_OVERLAPPEDWINDOW, pal::WS_OVERLAPPEDWINDOW);
  // No decoration is drawn around it, so its frame adds nothing to its track sizes.
  EXPECT_EQ(text_of(w->frame_margins()), "0,0,0,0");
  pointer(h, pal::pointer_event::press, 110, 60);
  pointer(h, pal::pointer_event::motion, 130, 70);
  pointer(h, pal::pointer_event::release, 130, 70);
  EXPECT_EQ(w->calls, (strings{"enter_size_move", "moving 120,60,419,259", "exit_size_move"}));

  // Back to the standard frame, the platform's caption returns.
  ASSERT_TRUE(w->change_frame_kind(0));
  EXPECT_EQ(text_of(w->frame_margins()), "4,30,4,4");
}

TEST_F(window_drag, TrackSizesBecomeClientLimits) {
  pal::set_headless_frame_extents({4, 30, 4, 4});
  drag_view* w = open(pal::WS_OVERLAPPEDWINDOW, "<html><body>x</body></html>");
  ASSERT_TRUE(w);
  pal::window_handle h = w->hwnd();
  ASSERT_EQ(text_of(w->frame_margins()), "4,30,4,4");
  w->set_min_track_size({400, 250});
  w->set_max_track_size({600, 500});
  pal::size_limits l;
  ASSERT_TRUE(pal::get_size_limits(h, l));
  EXPECT_EQ(l, (pal::size_limits{400, 250, 600, 500}));
  // The window grew to the minimum at once.
  pal::window_rect b;
  pal::window_bounds(h, b);
  EXPECT_EQ(b.width(), 400);
  EXPECT_EQ(b.height(), 250);
  pal::set_window_pos(h, 0, 0, 0, 2000, 2000, pal::SWP_NOMOVE | pal::SWP_NOZORDER);
  pal::window_bounds(h, b);
  EXPECT_EQ(b.width(), 600);
  EXPECT_EQ(b.height(), 500);

  // A zero component clears the size, and with it the limit.
  w->set_min_track_size({0, 250});
  pal::get_size_limits(h, l);
  EXPECT_EQ(l, (pal::size_limits{0, 0, 600, 500}));
  pal::set_window_pos(h, 0, 0, 0, 50, 40, pal::SWP_NOMOVE | pal::SWP_NOZORDER);
  pal::window_bounds(h, b);
  EXPECT_EQ(b.width(), 50);
}

}  // namespace
