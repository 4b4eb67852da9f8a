// The swipe behaviours under the manual clock: the swipe test of each axis (counts, time gaps,
// the 3:1 ratio), drag-scrolling on an axis with a bar and the fling after it, a press stopping a
// fling, and the mouse path falling silent after a gesture request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/behaviors/swipe_ctl.h"
#include "html/dom/element.h"
#include "tests/html/behaviors/behavior_event_log.h"

namespace {

using namespace editor_test;
using html::behavior::swipe_ctl;
using point = gool::geom::point_t<int>;

struct swipe_page : logged_page {
  uint32_t now = 1000;
  explicit swipe_page(bool scrolls)
      : logged_page((html::behavior::register_swipe_makers(),
                     std::string("<div id=s style='behavior:swipe; width:100px; height:100px; overflow:") +
                         (scrolls ? "scroll" : "hidden") +
                         "'><div id=in style='width:1000px; height:1000px'>x</div></div>")) {
    events->codes = {html::SWIPE};
    view->set_clock(now);
  }
  html::element* s() { return el("s"); }
  swipe_ctl* ctl() { return dynamic_cast<swipe_ctl*>(s()->find_behavior(tool::chars("swipe"))); }
  bool mouse(uint32_t code, point at, uint32_t buttons = 1) {
    html::event_mouse evt(el("in"), at, buttons, 0);
    evt.code_word = code;
    evt.set_position(at);
    return ctl()->on_mouse(view, s(), evt);
  }
  // A press at the start, a move by (dx, dy) every `gap` ms for each step, and the release.
  void drag(point from, int dx, int dy, int moves, uint32_t gap, bool release = true) {
    mouse(html::MOUSE_DOWN, from);
    point at = from;
    for (int i = 0; i < moves; ++i) {
      advance(gap);
      at = {at.x + dx, at.y + dy};
      mouse(html::MOUSE_MOVE, at);
    }
    if (release) {
      advance(gap);
      mouse(html::MOUSE_UP, at);
    }
  }
  void advance(uint32_t ms) {
    now += ms;
    view->set_clock(now);
  }
  void tick(uint32_t ms) {
    advance(ms);
    view->animation_tick(now);
  }
};

TEST(Swipe, SwipesAlongAxesThatCannotScroll) {
  struct row {
    const char* what;
    int dx, dy, moves;
    uint32_t gap;
    strings swipes;
  } rows[] = {
      {"four moves left", -20, 0, 4, 200, {"176 s in 4"}},
      {"eight moves left: still one", -20, 0, 8, 100, {"176 s in 4"}},
      {"right", 20, 0, 4, 100, {"176 s in 6"}},
      {"three samples", -20, 0, 3, 100, {}},
      {"diagonal", -10, 5, 6, 100, {}},
      {"horizontal gaps over 800 ms", -20, 0, 4, 801, {}},
      {"vertical 300 ms apart", 0, -20, 5, 300, {}},
      {"vertical 100 ms apart, upward", 0, -20, 4, 100, {"176 s in 8"}},
      {"downward", 0, 20, 4, 100, {"176 s in 2"}},
  };
  for (const row& r : rows) {
    swipe_page p(false);
    ASSERT_NE(p.ctl(), nullptr);
    p.drag({50, 50}, r.dx, r.dy, r.moves, r.gap);
    EXPECT_EQ(p.take(), r.swipes) << r.what;
    EXPECT_EQ(p.s()->scroll_position(), (point{0, 0})) << r.what;  // nothing to scroll
  }
}

TEST(Swipe, AScrollingAxisFollowsThePointerAndFlingsOn) {
  swipe_page p(true);
  ASSERT_TRUE(p.s()->has_hscrollbar());
  p.drag({50, 50}, -20, 0, 4, 20, false);
  EXPECT_EQ(p.s()->scroll_position().x, 80);  // 20 px a move, the content following
  EXPECT_TRUE(p.ctl()->scrolled);
  p.advance(20);
  p.mouse(html::MOUSE_UP, {-30, 50});
  EXPECT_EQ(p.take(), strings{});  // a scrolling axis never swipes
  ASSERT_TRUE(p.ctl()->inertia);
  int x = p.s()->scroll_position().x;
  for (int i = 0; i < 10; ++i) p.tick(16);
  EXPECT_GT(p.s()->scroll_position().x, x);
  // A press stops the fling where it is.
  p.mouse(html::MOUSE_DOWN, {50, 50});
  EXPECT_FALSE(p.ctl()->inertia);
  int stopped = p.s()->scroll_position().x;
  for (int i = 0; i < 10; ++i) p.tick(16);
  EXPECT_EQ(p.s()->scroll_position().x, stopped);
}

TEST(Swipe, AGestureRequestSilencesTheMouse) {
  swipe_page p(false);
  html::event_gesture request(p.s(), html::GESTURE_REQUEST, {0, 0});
  EXPECT_TRUE(p.ctl()->on_gesture(p.view, p.s(), request));
  EXPECT_EQ(request.flags, 0x403Cu);
  p.drag({50, 50}, -20, 0, 4, 100);
  EXPECT_EQ(p.take(), strings{});
  EXPECT_EQ(p.ctl()->sample_count, 0);
}

TEST(Swipe, PansDriveTheTouchPath) {
  swipe_page p(false);
  auto pan = [&](uint32_t code, uint32_t flags, point at) {
    html::event_gesture evt(p.el("in"), code, at);
    evt.flags = flags;
    return p.ctl()->on_gesture(p.view, p.s(), evt);
  };
  pan(1, 0, {50, 50});
  EXPECT_TRUE(pan(html::GESTURE_PAN, 1, {50, 50}));
  for (int i = 1; i <= 4; ++i) {
    p.advance(50);
    pan(html::GESTURE_PAN, 0, {50 + 20 * i, 50});
  }
  EXPECT_TRUE(pan(html::GESTURE_PAN, 4, {130, 50}));
  EXPECT_EQ(p.take(), (strings{"176 s in 6"}));
}

}  // namespace
