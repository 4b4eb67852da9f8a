// An engine window drawing its own frame on a real X server under a window manager (run through
// scripts/with-display, which starts openbox): a top-level of the child class whose document asks
// for the "transparent" frame moves when XTest drags its caption element, and sizes when dragged
// from its bottom-right corner; the window manager runs both drags and the view hears the
// size-move notices around the steps. An "extended" frame keeps its styles but loses the window
// manager's decoration.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/pal/display/display_pump.h"
#include "html/view/window_params.h"
#include "mswin/window.h"
#include "mswin/window_proc.h"
#include "pal/window/event_loop.h"
#include "pal/window/gtk_widgets.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/monitors.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_geometry.h"

// Xlib's macros (None, Bool, Status) come last, after every header they would break.
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace {

using display_test::pump_until;
using display_test::xdisplay;

using strings = std::vector<std::string>;
using rect = gool::geom::rect_t<int>;

// The engine window of the test. Its document answers the caption; the 8 pixels at the
// bottom-right corner answer HTBOTTOMRIGHT, standing in for a document's sizing border.
class frame_view : public mswin::window {
 public:
  explicit frame_view(const html::window_params& p) : mswin::window(p) {}
  strings calls;
  void on_enter_size_move() override { calls.push_back("enter_size_move"); }
  void on_exit_size_move() override { calls.push_back("exit_size_move"); }
  bool on_moving(rect&) override {
    calls.push_back("moving");
    return false;
  }
  bool on_sizing(int edge, rect& r) override {
    calls.push_back("sizing " + std::to_string(edge));
    return mswin::window::on_sizing(edge, r);
  }
  intptr_t on_nc_hit_test(intptr_t lparam, bool& handled) override {
    intptr_t answer = mswin::window::on_nc_hit_test(lparam, handled);
    pal::window_rect b;
    if (answer == pal::HTCLIENT && pal::window_bounds(hwnd(), b) && pal::lparam_x(lparam) >= b.right - 8 &&
        pal::lparam_y(lparam) >= b.bottom - 8)
      return pal::HTBOTTOMRIGHT;
    return answer;
  }
};

std::vector<tool::handle<frame_view>>* views = nullptr;

void make_frame_view(tool::handle<html::view>& out, const html::window_params& p) {
  tool::handle<frame_view> v(new frame_view(p));
  views->push_back(v);
  out = v.ptr();
}

class frame_drag_on_display : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_STREQ(pal::window_driver_name(), "gtk") << "needs a display: run through scripts/with-display";
    ASSERT_TRUE(mswin::register_child_class());
    views = &made;
    mswin::set_window_view_maker(make_frame_view);
  }
  void TearDown() override {
    if (window) pal::destroy_window(window);
    pump_until([] { return false; }, 50);
    mswin::set_window_view_maker(nullptr);
    made.clear();
    views = nullptr;
  }
  static void move_pointer(int x, int y) {
    display_test::fake_motion(x, y);
    pump_until([] { return false; }, 40);
  }
  static void button(bool down) { display_test::fake_button(1, down); }
  pal::window_rect bounds() const {
    pal::window_rect b;
    pal::window_bounds(window, b);
    return b;
  }
  bool heard(const std::string& prefix) const {
    for (const std::string& c : view->calls)
      if (c.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // Presses at the point, drags the pointer by (dx, dy) in steps and releases; true once the
  // drag the press started has ended.
  bool drag(int x, int y, int dx, int dy) {
    move_pointer(x, y);
    view->calls.clear();
    button(true);
    if (!pump_until([&] { return pal::dragged_window() == window; })) return false;
    pump_until([] { return false; }, 100);  // the window manager takes the pointer
    // Each step is given time to reach the window manager.
    for (int step = 1; step <= 5; ++step) {
      move_pointer(x + dx * step / 5, y + dy * step / 5);
      pump_until([] { return false; }, 30);
    }
    button(false);
    return pump_until([&] { return pal::dragged_window() == 0; });
  }

  std::vector<tool::handle<frame_view>> made;
  pal::window_handle window = 0;
  frame_view* view = nullptr;
};

TEST_F(frame_drag_on_display, TheCaptionMovesAndTheCornerSizesTheWindow) {
  pal::create_window_params c;
  c.class_name = mswin::child_class_name;
  c.style = pal::WS_POPUP;
  c.x = 200, c.y = 150, c.width = 300, c.height = 200;
  window = pal::create_window(c);
  ASSERT_NE(window, 0u);
  view = dynamic_cast<frame_view*>(mswin::window::from_handle(window));
  ASSERT_TRUE(view);
  std::string m =
      "<html window-frame=\"transparent\"><body style=\"margin:0\"><header role=\"window-caption\" "
      "style=\"display:block;height:40px;background:navy\">title</header><p>text</p></body></html>";
  ASSERT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), "about:frame"));
  ASSERT_EQ(view->current_frame_kind(), 1);
  ASSERT_NE(uint32_t(pal::window_long(window, pal::GWL_STYLE)) & pal::WS_CAPTION, pal::WS_CAPTION);
  pal::show_window(window, pal::SW_SHOW);
  view->update_layout_now(false);
  ASSERT_TRUE(pump_until([&] {
    GtkWidget* g = pal::gtk_widget_of(window);
    return g && gtk_widget_get_mapped(g) && bounds().left == 200 && bounds().top == 150;
  }));

  // The caption moves the window by the pointer's travel; the bottom-right corner grows it, its
  // top-left staying.
  struct drag_case {
    const char* part;
    int from_x, from_y;  // from the window's top-left (negative: from its bottom-right)
    int dx, dy;
    int left, top, width, height;  // the bounds' change in position, and the size after
    const char* heard;             // the step message the drag sends
  };
  const drag_case cases[] = {
      {"caption", 60, 15, 120, 70, 120, 70, 300, 200, "moving"},
      {"corner", -3, -3, 90, 60, 0, 0, 390, 260, "sizing 3"},  // WMSZ_BOTTOMRIGHT, as the keypad's
  };
  for (const drag_case& c : cases) {
    SCOPED_TRACE(c.part);
    const pal::window_rect before = bounds();
    const int x = c.from_x >= 0 ? before.left + c.from_x : before.right + c.from_x;
    const int y = c.from_y >= 0 ? before.top + c.from_y : before.bottom + c.from_y;
    for (int attempt = 1;; ++attempt) {
      ASSERT_TRUE(drag(x, y, c.dx, c.dy));
      ASSERT_TRUE(pump_until([&] {
        return bounds().left == before.left + c.left && bounds().top == before.top + c.top &&
               bounds().width() == c.width && bounds().height() == c.height;
      })) << bounds().left << "," << bounds().top << " " << bounds().width() << "x" << bounds().height();
      if (heard(c.heard) || attempt == 3) break;
      // On a loaded machine the window manager's last placement can come after the drag ended,
      // and then there is no step to report: put the window back and drag again.
      pal::set_window_pos(window, 0, before.left, before.top, before.width(), before.height(),
                          pal::SWP_NOZORDER | pal::SWP_NOACTIVATE);
      ASSERT_TRUE(pump_until([&] { return bounds() == before; }));
    }
    ASSERT_FALSE(view->calls.empty());
    EXPECT_EQ(view->calls.front(), "enter_size_move");
    EXPECT_TRUE(heard(c.heard));
    EXPECT_FALSE(heard(std::string(c.heard) == "moving" ? "sizing" : "moving"));
    EXPECT_EQ(view->calls.back(), "exit_size_move");
  }
}

TEST_F(frame_drag_on_display, AnExtendedFrameTakesTheWindowManagersDecorationAway) {
  pal::create_window_params c;
  c.class_name = mswin::child_class_name;
  c.style = pal::WS_OVERLAPPEDWINDOW;
  c.x = 200, c.y = 150, c.width = 300, c.height = 200;
  window = pal::create_window(c);
  ASSERT_NE(window, 0u);
  view = dynamic_cast<frame_view*>(mswin::window::from_handle(window));
  ASSERT_TRUE(view);
  pal::show_window(window, pal::SW_SHOW);
  GtkWindow* top = GTK_WINDOW(pal::gtk_widget_of(window));
  ASSERT_TRUE(top);
  EXPECT_TRUE(gtk_window_get_decorated(top));
  std::string m = "<html window-frame=\"extended\"><body>x</body></html>";
  ASSERT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), "about:frame"));
  ASSERT_EQ(view->current_frame_kind(), 4);
  // The caption style stays; the window manager draws nothing over the document's caption.
  EXPECT_EQ(uint32_t(pal::window_long(window, pal::GWL_STYLE)) & pal::WS_CAPTION, pal::WS_CAPTION);
  EXPECT_FALSE(gtk_window_get_decorated(top));
  pump_until([] { return false; }, 100);
  EXPECT_EQ(pal::window_frame_extents(window), pal::frame_extents{});
}

}  // namespace
