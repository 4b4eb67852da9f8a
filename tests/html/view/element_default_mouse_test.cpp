// The element's default mouse handling driven through the view's mouse entry: hover and active
// states with touch, the pressed bit, the pointer-outside bits under a capture, focus on an
// unhandled press, the style cursor, and the wheel as a table of modifiers, touch and animation.
#include <gtest/gtest.h>

#include "html/css/style.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "tests/html/view/element_default_fixture.h"

namespace {

using namespace default_test;

constexpr uint64_t pressed = 0x4000000;
constexpr uint64_t below = uint64_t(2) << 36, right_of = uint64_t(8) << 36;
constexpr uint64_t outside = uint64_t(15) << 36;

TEST(ElementDefaultMouse, TouchEnterSetsHoverAndActiveAndTheLeaveClearsBoth) {
  page p;
  html::element* plain = p.el("plain");
  p.raw(html::MOUSE_MOVE, at_plain, 0, 0x40);
  EXPECT_EQ(plain->state & (html::state_hover | html::state_active), html::state_hover | html::state_active);
  p.raw(html::MOUSE_MOVE, at_anim, 0, 0x40);
  EXPECT_EQ(plain->state & (html::state_hover | html::state_active), 0u);
  // Without the touch bit an enter is hover alone.
  p.raw(html::MOUSE_MOVE, at_plain);
  EXPECT_EQ(plain->state & (html::state_hover | html::state_active), html::state_hover);
}

TEST(ElementDefaultMouse, PressAndReleaseSetAndClearActiveAndPressed) {
  page p;
  html::element* plain = p.el("plain");
  p.raw(html::MOUSE_MOVE, at_plain);
  p.raw(html::MOUSE_DOWN, at_plain, 1);
  EXPECT_EQ(plain->state & (html::state_active | pressed), html::state_active | pressed);
  p.raw(html::MOUSE_UP, at_plain, 1);
  EXPECT_EQ(plain->state & (html::state_active | pressed), 0u);
  // The right button presses nothing.
  p.raw(html::MOUSE_DOWN, at_plain, 2);
  EXPECT_EQ(plain->state & (html::state_active | pressed), 0u);
}

// A release that a behaviour below takes reaches the ancestors handled: they stop being pressed
// and active all the same (active would otherwise stay until the pointer leaves).
TEST(ElementDefaultMouse, AReleaseTakenBelowLeavesNoAncestorActive) {
  page p;
  recorder* r = p.record("child");
  r->answer = true;
  r->takes = {html::MOUSE_UP};
  point at_child{10, 305};
  p.raw(html::MOUSE_MOVE, at_child);
  p.raw(html::MOUSE_DOWN, at_child, 1);
  ASSERT_EQ(p.view->hover_element.ptr(), p.el("child"));
  EXPECT_EQ(p.el("plain")->state & (html::state_active | pressed), html::state_active | pressed);
  EXPECT_TRUE(p.raw(html::MOUSE_UP, at_child, 1));
  for (const char* id : {"child", "plain"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(p.el(id)->state & (html::state_active | pressed), 0u);
  }
}

TEST(ElementDefaultMouse, DragOverFollowsDragEnterAndLeaveOnTheTargetOnly) {
  page p;
  html::element* child = p.el("child");
  html::event_mouse enter(child, at_plain, 0, 0);
  enter.code_word = html::DRAG_ENTER;
  p.view->dispatch_mouse(child, enter);
  EXPECT_TRUE(child->state & 0x100000);
  EXPECT_FALSE(p.el("plain")->state & 0x100000);
  html::event_mouse leave(child, at_plain, 0, 0);
  leave.code_word = html::DRAG_LEAVE;
  p.view->dispatch_mouse(child, leave);
  EXPECT_FALSE(child->state & 0x100000);
}

TEST(ElementDefaultMouse, PressAndReleaseOutsideTheCaptureToggleThePointerOutsideBits) {
  page p;
  html::element* plain = p.el("plain");
  p.raw(html::MOUSE_MOVE, at_plain);
  p.raw(html::MOUSE_DOWN, at_plain, 1);
  p.view->set_capture(plain);
  p.raw(html::MOUSE_MOVE, {395, 480}, 1);  // below and right of its box
  EXPECT_EQ(plain->state & outside, below | right_of);
  EXPECT_TRUE(plain->state & html::state_hover);
  p.raw(html::MOUSE_MOVE, {20, 315}, 1);
  EXPECT_EQ(plain->state & outside, 0u);
  p.raw(html::MOUSE_MOVE, {20, 480}, 1);
  EXPECT_EQ(plain->state & outside, below);
  p.raw(html::MOUSE_UP, {20, 480}, 1);
  EXPECT_EQ(plain->state & pressed, 0u);
}

TEST(ElementDefaultMouse, AnUnhandledPressFocusesAndAHandledOneDoesNot) {
  {
    page p;
    p.raw(html::MOUSE_MOVE, at_plain);
    p.raw(html::MOUSE_DOWN, at_plain, 1);
    EXPECT_EQ(p.view->focus_element.ptr(), p.el("plain"));
  }
  {
    page p;
    recorder* r = p.record("plain");
    r->answer = true;
    r->takes = {html::MOUSE_DOWN};
    p.raw(html::MOUSE_MOVE, at_plain);
    p.raw(html::MOUSE_DOWN, at_plain, 1);
    EXPECT_EQ(p.view->focus_element.ptr(), nullptr);
    // The behaviour saw the press after the element set its states.
    EXPECT_TRUE(p.el("plain")->state & pressed);
  }
}

TEST(ElementDefaultMouse, TheStyleCursorReachesTheWindow) {
  page p;
  p.raw(html::MOUSE_MOVE, at_anim);
  ASSERT_FALSE(p.view->cursors.empty());
  EXPECT_EQ(p.view->cursors.back(), gool::cursor::stock(0));
  p.raw(html::MOUSE_MOVE, at_plain);
  gool::cursor* wanted = p.el("plain")->used_style(p.view, nullptr, 1)->cursor.ptr();
  ASSERT_NE(wanted, nullptr);
  EXPECT_NE(wanted, gool::cursor::stock(0));
  EXPECT_EQ(p.view->cursors.back(), wanted);
}

TEST(ElementDefaultMouse, TheForegroundImageHasItsOwnCursor) {
  page p("<html><body style='margin:0'><div id=icon style='height:200px; cursor:text; "
         "foreground-image-cursor:pointer'></div></body></html>");
  html::element* icon = p.el("icon");
  html::style* s = icon->used_style(p.view, nullptr, 1);
  ASSERT_NE(s->cursor.ptr(), nullptr);
  ASSERT_NE(s->foreground_image_cursor.ptr(), nullptr);
  ASSERT_NE(s->cursor.ptr(), s->foreground_image_cursor.ptr());
  icon->ldata->content_image = {0, 0, 9, 9};  // where a paint placed the image
  p.raw(html::MOUSE_MOVE, {5, 5});
  EXPECT_EQ(p.view->cursors.back(), s->foreground_image_cursor.ptr());
  p.raw(html::MOUSE_MOVE, {100, 150});
  EXPECT_EQ(p.view->cursors.back(), s->cursor.ptr());
}

TEST(ElementDefaultMouse, WheelTable) {
  struct row {
    const char* name;
    point at;
    uint32_t state;
    uint32_t word;
    bool touch;
    const char* prepare;  // an element scrolled to its end first, or ""
    strings scrolls;    // an immediate scroll: through the SCROLL_POS event's own handling, then the view's
    strings positions;  // SCROLL_POS events the scrolled element's behaviour saw
    bool handled;
  };
  const row rows[] = {
      {"a notch down scrolls 48 pixels at once", at_outer, 0, page::wheel(-120), false, "", {"outer 2 0,48", "outer 2 0,48"},
       {"outer scroll 6 48 v src4"}, true},
      {"CONTROL does not scroll", at_outer, 1, page::wheel(-120), false, "", {}, {}, false},
      {"SHIFT turns the wheel horizontal", at_wide, 2, page::wheel(-120), false, "", {"wide 2 48,0", "wide 2 48,0"},
       {"wide scroll 6 48 h src4"}, true},
      {"touch amounts are pixels", at_outer, 0, page::wheel(-120), true, "", {"outer 2 0,120", "outer 2 0,120"},
       {"outer scroll 6 120 v src4"}, true},
      {"animated scrolls reach half a viewport past the start", at_anim, 0, page::wheel(120), false, "",
       {"anim 3 0,-48"}, {}, true},
      {"an animated scroll past the widened range stops at its edge", at_anim, 0, page::wheel(600), false, "",
       {"anim 3 0,-50"}, {}, true},
      {"at the start an immediate scroll is unchanged and nothing scrolls", at_outer, 0, page::wheel(120), false,
       "", {}, {}, false},
      {"an inner scroller at its end leaves the wheel to the outer one", at_inner, 0, page::wheel(-120), false,
       "inner", {"outer 2 0,48", "outer 2 0,48"}, {"outer scroll 6 48 v src4"}, true},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    page p;
    for (const char* id : {"outer", "inner", "anim", "wide"}) p.record(id);
    if (*r.prepare) {
      html::element* e = p.el(r.prepare);
      e->set_scroll_position(p.view, {0, 100000}, false);
      ASSERT_GT(e->scroll_position().y, 0);
    }
    if (r.touch) p.view->touch_active = 1;
    p.raw(html::MOUSE_MOVE, r.at);
    p.view->scrolls.clear();
    p.log.clear();
    EXPECT_EQ(p.raw(html::MOUSE_WHEEL, r.at, r.word, r.state), r.handled);
    EXPECT_EQ(p.view->scrolls, r.scrolls);
    strings positions;
    for (const auto& s : p.log)
      if (s.find(" scroll 6 ") != std::string::npos) positions.push_back(s);
    EXPECT_EQ(positions, r.positions);
  }
}

TEST(ElementDefaultMouse, ABehaviourThatTakesTheWheelStopsTheScroll) {
  page p;
  recorder* r = p.record("outer");
  r->answer = true;
  r->takes = {html::MOUSE_WHEEL};
  p.raw(html::MOUSE_MOVE, at_outer);
  EXPECT_TRUE(p.raw(html::MOUSE_WHEEL, at_outer, page::wheel(-120)));
  EXPECT_TRUE(p.view->scrolls.empty());
}

}  // namespace
