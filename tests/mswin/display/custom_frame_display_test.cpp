// A window whose document draws its own frame, on a real X server under a window manager (run
// through scripts/with-display): with the "extended" frame the window manager's decoration goes,
// the caption element moves the window, the 6-pixel border at its bottom-right corner sizes it,
// and the role elements minimise it (asking for no paints while minimised), maximise and restore
// it, and close it. Also an element in a window of its own: shown over its place with its content
// on the screen and none of it in the parent's own picture, following a scroll of its container,
// and its window closed when the behaviour goes.
#include <gtk/gtk.h>

#include <string>

#include "mswin/popup.h"
#include "pal/window/message_queue.h"
#include "pal/window/paint.h"
#include "tests/mswin/display/engine_frame_fixture.h"

namespace {

using display_test::fake_button;
using display_test::fake_motion;
using display_test::pump_until;
using point = gool::geom::point_t<int>;

const std::string frame_page =
    "<html window-resizable='6px' style='height:100%'><body style='margin:0; height:100%'>"
    "<div id=cap role='window-caption' style='height:30px; background:navy; flow:horizontal'>"
    "<div style='width:1*'></div>"
    "<button id=min role='window-minimize' style='width:24px; height:24px'>_</button>"
    "<button id=max role='window-maximize' style='width:24px; height:24px'>o</button>"
    "<button id=close role='window-close' style='width:24px; height:24px'>x</button></div>"
    "<p>the document draws its own frame</p></body></html>";

class custom_frame_on_display : public display_test::engine_frame_on_display {
 protected:
  pal::window_rect bounds(mswin::window* w) {
    pal::window_rect b;
    pal::window_bounds(w->hwnd(), b);
    return b;
  }
  // Presses at the point, drags by (dx, dy) in steps and releases; true once the window manager's
  // drag that the press started has ended.
  bool drag(mswin::window* w, point from, int dx, int dy) {
    move_to(from);
    fake_button(1, true);
    if (!pump_until([&] { return pal::dragged_window() == w->hwnd(); })) {
      fake_button(1, false);
      return false;
    }
    pump_until([] { return false; }, 100);
    for (int step = 1; step <= 5; ++step) {
      fake_motion(from.x + dx * step / 5, from.y + dy * step / 5);
      pump_until([] { return false; }, 40);
    }
    fake_button(1, false);
    return pump_until([&] { return pal::dragged_window() == 0; });
  }
};

TEST_P(custom_frame_on_display, TheDocumentsFrameMovesSizesAndCommandsTheWindow) {
  mswin::window* w = open_frame(frame_page, "about:custom-frame");
  ASSERT_TRUE(w);
  w->set_frame_kind(4);  // what `window-frame="extended"` asks for
  ASSERT_TRUE(pump_until([&] { return w->frame_margins().top == 0; })) << "the decoration stayed";
  w->update_layout_now(false);
  pump_until([] { return false; }, 200);

  // The caption moves the window by the pointer's travel.
  pal::window_rect before = bounds(w);
  ASSERT_TRUE(drag(w, screen_at(w, el(w, "cap"), 40), 80, 50));
  EXPECT_TRUE(pump_until([&] { return bounds(w).left == before.left + 80 && bounds(w).top == before.top + 50; }))
      << bounds(w).left << "," << bounds(w).top;
  EXPECT_EQ(bounds(w).width(), before.width());

  // The bottom-right corner of the sizing border grows it, its top-left staying.
  before = bounds(w);
  ASSERT_TRUE(drag(w, {before.right - 2, before.bottom - 2}, 60, 40));
  EXPECT_TRUE(pump_until([&] {
    return bounds(w).width() == before.width() + 60 && bounds(w).height() == before.height() + 40;
  })) << bounds(w).width() << "x" << bounds(w).height();
  EXPECT_EQ(bounds(w).left, before.left);
  EXPECT_EQ(bounds(w).top, before.top);
  w->update_layout_now(false);
  pump_until([] { return false; }, 200);

  // The window buttons.
  click(screen_middle(w, el(w, "max")));
  EXPECT_TRUE(pump_until([&] { return w->window_state() == 3; })) << w->window_state();
  w->update_layout_now(false);
  pump_until([] { return false; }, 200);
  click(screen_middle(w, el(w, "max")));
  EXPECT_TRUE(pump_until([&] { return w->window_state() == 1; })) << w->window_state();
  w->update_layout_now(false);
  pump_until([] { return false; }, 200);
  click(screen_middle(w, el(w, "min")));
  EXPECT_TRUE(pump_until([&] { return w->window_state() == 2; })) << w->window_state();
  // Minimised, the window asks for no paints: a skipped paint does not post the next one.
  pump_until([] { return false; }, 200);
  pal::window_rect owed;
  EXPECT_FALSE(pal::get_update_rect(w->hwnd(), owed)) << "a paint is owed while minimised";
  w->set_window_state(1);
  ASSERT_TRUE(pump_until([&] { return w->window_state() == 1; }));
  w->update_layout_now(false);
  pump_until([] { return false; }, 200);
  const pal::window_handle h = w->hwnd();
  click(screen_middle(w, el(w, "close")));
  EXPECT_TRUE(pump_until([&] { return !pal::is_window(h); })) << "the window stayed open";
}

const std::string windowed_page =
    "<html><body style='margin:0'>"
    "<div id=sc style='overflow:auto; height:120px; width:200px'><div style='height:40px'></div>"
    "<div id=win style='behavior:windowed; height:30px; width:100px; background:red'>own window</div>"
    "<div style='height:300px'></div></div></body></html>";

mswin::popup* window_of(mswin::window* w, html::element* e) {
  std::lock_guard<std::recursive_mutex> lock(w->popup_lock);
  for (const tool::handle<html::popup>& p : w->child_popups)
    if (p->root() == e) return dynamic_cast<mswin::popup*>(p.ptr());
  return nullptr;
}

TEST_P(custom_frame_on_display, AWindowedElementHasAWindowOverItsPlace) {
  mswin::window* w = open_frame(windowed_page, "about:windowed");
  ASSERT_TRUE(w);
  html::element* e = el(w, "win");
  ASSERT_TRUE(e);
  mswin::popup* p = window_of(w, e);
  ASSERT_TRUE(p) << "no window for the element";
  const pal::window_handle h = p->hwnd;
  auto placed = [&] {
    w->update_layout_now(false);
    pal::window_rect b;
    gool::geom::rect_t<int> box = e->border_box(w, 5);
    return pal::window_bounds(h, b) && b.left == box.left && b.top == box.top && b.width() == box.width() &&
           b.height() == box.height();
  };
  EXPECT_TRUE(pump_until(placed)) << "not over the element";
  EXPECT_TRUE(uint32_t(pal::window_long(h, pal::GWL_STYLE)) & pal::WS_VISIBLE);

  // The screen shows the element's red from its own window; the parent's own picture, past the
  // text, has none of it there.
  const point on_screen = screen_at(w, e, 96);
  auto screen_red = [&] {
    pal::pixel_image shot;
    return pal::capture_screen_area({on_screen.x, on_screen.y, on_screen.x + 1, on_screen.y + 1}, shot) &&
           (shot.at(0, 0) & 0xFFFFFFu) == 0xFF0000u;
  };
  EXPECT_TRUE(pump_until(screen_red)) << "the element's window does not show its content";
  pal::pixel_image own;
  ASSERT_TRUE(pal::window_frame(w->hwnd(), own));
  const gool::geom::rect_t<int> in_parent = e->border_box(w, 5);
  const int px = in_parent.left + 96, py = (in_parent.top + in_parent.bottom) / 2;
  ASSERT_TRUE(px < own.width && py < own.height);
  EXPECT_NE(own.at(px, py) & 0xFFFFFFu, 0xFF0000u) << "the parent painted the element's content";
  EXPECT_EQ(own.at(in_parent.left + 150, py) >> 24, 0xFFu) << "the parent's picture is not painted beside it";

  // A scroll of the container takes the window along.
  pal::window_rect before;
  pal::window_bounds(h, before);
  el(w, "sc")->set_scroll_position(w, {0, 25}, false);
  EXPECT_TRUE(pump_until([&] {
    pal::window_rect b;
    w->update_layout_now(true);
    return pal::window_bounds(h, b) && b.top == before.top - 25;
  })) << "the window stayed where it was";
  EXPECT_TRUE(pump_until(placed));

  // The behaviour goes: so does its window.
  html::ctl* b = e->find_behavior(tool::chars("windowed"));
  ASSERT_TRUE(b);
  e->detach_behavior(w, b);
  EXPECT_TRUE(pump_until([&] { return !pal::is_window(h); })) << "the window stayed open";
  EXPECT_FALSE(window_of(w, e));
}

INSTANTIATE_TEST_SUITE_P(backends, custom_frame_on_display, ::testing::Values(1, 3),
                         [](const auto& info) { return mswin_test::backend_name(info.param); });

}  // namespace
