// The element's default key, focus, behaviour-event, internal-event and timer handling: edit
// commands as a table of key and keyboard state, owns-focus and the focus states, context menus
// from the style, popups closed by code 185 and CLOSE_POPUP, focus asked for by an internal
// event, the scroll-bar and deferred-layout timers, and the indicator fading on the view's clock.
#include <gtest/gtest.h>

#include <vector>

#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/layout_data.h"
#include "html/layout/scrollbar.h"
#include "html/view/popup.h"
#include "tests/html/view/element_default_fixture.h"

namespace {

using namespace default_test;

TEST(ElementDefaultKeys, EditCommandsByKeyAndState) {
  struct row {
    uint32_t key, state;
    const char* command;  // "" for none
  };
  const row rows[] = {
      {8, 0x04, "edit:undo"},
      {8, 0x01, "edit:delete-word-prev"},
      {8, 0x00, "edit:delete-prev"},
      {8, 0x05, "edit:delete-prev"},  // ALT with CONTROL is neither exact row
      {45, 0x02, "edit:paste"},
      {45, 0x03, "edit:paste"},  // SHIFT is tried first
      {45, 0x01, "edit:copy"},
      {45, 0x00, ""},
      {46, 0x02, "edit:cut"},
      {46, 0x03, "edit:cut"},
      {46, 0x01, "edit:delete-word-next"},
      {46, 0x04, "edit:delete-word-prev"},
      {46, 0x24, "edit:delete-word-prev"},
      {46, 0x14, "edit:delete-line-start"},
      {46, 0x10, "edit:delete-line-start"},
      {46, 0x00, "edit:delete-next"},
      {'A', 0x01, "edit:selectall"},
      {'A', 0x03, ""},
      {'C', 0x01, "edit:copy"},
      {'C', 0x03, "edit:copy"},
      {'V', 0x03, "edit:paste-text"},
      {'V', 0x01, "edit:paste"},
      {'V', 0x00, ""},
      {'X', 0x01, "edit:cut"},
      {'Y', 0x01, "edit:redo"},
      {'Z', 0x03, "edit:redo"},
      {'Z', 0x01, "edit:undo"},
      {'Z', 0x04, ""},
      {'B', 0x01, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.key) + " state " + std::to_string(r.state));
    page p;
    p.record("plain");
    ASSERT_TRUE(p.view->set_focus_element(p.el("plain"), 0));
    p.log.clear();
    p.view->on_key(html::KEY_DOWN, r.key, r.state);
    strings expected;
    if (*r.command) expected.push_back(std::string("plain command 1 ") + r.command);
    EXPECT_EQ(p.only("plain command 1 "), expected);
  }
}

TEST(ElementDefaultKeys, NoCommandForAHandledKeyOrAKeyUp) {
  page p;
  recorder* r = p.record("plain");
  ASSERT_TRUE(p.view->set_focus_element(p.el("plain"), 0));
  p.view->on_key(html::KEY_UP, 'Z', 1);
  r->answer = true;
  r->takes = {html::KEY_DOWN};
  p.view->on_key(html::KEY_DOWN, 'Z', 1);
  EXPECT_TRUE(p.only("plain command").empty());
}

TEST(ElementDefaultFocus, OwnsFocusFollowsTheFocusAndTheFocusStatesItsElement) {
  page p;
  html::element* plain = p.el("plain");
  html::element* body = plain->parent();
  recorder* r = p.record("plain");
  ASSERT_TRUE(p.view->set_focus_element(plain, 2));
  EXPECT_TRUE(plain->state & html::state_owns_focus);
  EXPECT_TRUE(body->state & html::state_owns_focus);
  EXPECT_EQ(plain->state & (html::state_focus | html::state_tab_focus), html::state_focus | html::state_tab_focus);
  EXPECT_FALSE(p.only("plain focus 2").empty());  // the behaviour hears GOT_FOCUS after the states
  (void)r;
  ASSERT_TRUE(p.view->set_focus_element(nullptr, 0));
  EXPECT_FALSE(plain->state & (html::state_owns_focus | html::state_focus | html::state_tab_focus));
  EXPECT_FALSE(body->state & html::state_owns_focus);
  // A mouse focus is no tab focus.
  ASSERT_TRUE(p.view->set_focus_element(plain, 1));
  EXPECT_EQ(plain->state & (html::state_focus | html::state_tab_focus), html::state_focus);
}

TEST(ElementDefaultEvents, ContextMenuNoneIsHandledBeforeTheBehaviourSeesIt) {
  page p("<html><body><div id=m style='context-menu: none'></div></body></html>");
  p.record("m");
  html::event_behavior evt(p.el("m"), p.el("m"), html::CONTEXT_MENU_REQUEST, 0);
  EXPECT_TRUE(p.view->send_event(evt));
  EXPECT_EQ(evt.code_word & ~html::SINKING, 0x10010u);
  EXPECT_TRUE(p.only("m behavior 10").empty());
  EXPECT_FALSE(p.only("m behavior 8010").empty());  // the sinking pass comes first
}

TEST(ElementDefaultEvents, ContextMenuBySelectorBecomesTheSource) {
  page p("<html><body><div id=t style='context-menu: selector(#menu)'></div>"
         "<menu id=menu></menu><menu id=menu2></menu></body></html>");
  html::event_behavior evt(p.el("t"), p.el("t"), html::CONTEXT_MENU_REQUEST, 0);
  evt.source_ = nullptr;
  EXPECT_TRUE(p.view->send_event(evt));
  EXPECT_EQ(evt.source(), p.el("menu"));
  // A source given by a behaviour stays.
  html::event_behavior given(p.el("menu2"), p.el("t"), html::CONTEXT_MENU_REQUEST, 0);
  p.view->send_event(given);
  EXPECT_EQ(given.source(), p.el("menu2"));
}

TEST(ElementDefaultEvents, PopupCodesCloseAndDismissalClearsOwnsPopup) {
  page p;
  html::element* plain = p.el("plain");
  // 185 closes the popups anchored inside the target, unless a behaviour handled it.
  auto open_popup = [&] {
    tool::handle<html::popup> shown(new html::popup());
    shown->set_root(p.el("anim"));
    shown->set_anchor(plain);
    p.view->child_popups.push(shown);
  };
  open_popup();
  html::event_behavior close_inside(plain, plain, html::CLOSE_POPUPS_INSIDE, 0);
  EXPECT_TRUE(p.view->send_event(close_inside));
  EXPECT_TRUE(p.view->child_popups.is_empty());
  open_popup();
  recorder* r = p.record("plain");
  r->answer = true;
  r->takes = {html::CLOSE_POPUPS_INSIDE};
  html::event_behavior taken(plain, plain, html::CLOSE_POPUPS_INSIDE, 0);
  EXPECT_TRUE(p.view->send_event(taken));
  EXPECT_EQ(p.view->child_popups.size(), 1u);
  p.view->child_popups.clear();

  // POPUP_DISMISSED clears owns-popup whatever the behaviour answered.
  r->takes = {html::POPUP_DISMISSED};
  html::set_state(plain, p.view, html::state_owns_popup);
  html::event_behavior dismissed(plain, plain, html::POPUP_DISMISSED, 0);
  p.view->send_event(dismissed);
  EXPECT_FALSE(plain->state & html::state_owns_popup);
}

TEST(ElementDefaultEvents, APopupClosesOnCloseRequestAndClosesItsOwnPopupsOnPress) {
  page p;
  html::element* plain = p.el("plain");
  // plain is shown as a popup of anim; wide is a popup opened from plain's child.
  auto open_popups = [&] {
    p.view->child_popups.clear();
    for (auto [root, anchor] : {std::pair{"plain", "anim"}, std::pair{"wide", "child"}}) {
      tool::handle<html::popup> shown(new html::popup());
      shown->set_root(p.el(root));
      shown->set_anchor(p.el(anchor));
      p.view->child_popups.push(shown);
    }
  };
  auto roots = [&] {
    strings out;
    for (auto& w : p.view->child_popups) out.push_back(id_of(w->root()));
    return out;
  };
  open_popups();
  html::event_behavior not_popup(plain, plain, html::CLOSE_POPUP, 0);
  p.view->send_event(not_popup);
  EXPECT_EQ(roots(), (strings{"plain", "wide"}));
  plain->state |= html::state_popup;
  // Marked handled on its way, the request still closes the popup.
  html::event_behavior close(plain, plain, html::CLOSE_POPUP | html::HANDLED, 0);
  EXPECT_TRUE(plain->on_behavior_event(p.view, close));
  // The popup goes down after the popups opened from inside it.
  EXPECT_TRUE(roots().empty());
  // A press on a popup closes only the popups opened from inside it.
  open_popups();
  plain->state |= html::state_popup;
  html::event_mouse press(plain, at_plain, 1, 0);
  press.code_word = html::MOUSE_DOWN;
  p.view->dispatch_mouse(plain, press);
  EXPECT_EQ(roots(), (strings{"plain"}));
  p.view->child_popups.clear();
  p.view->do_idle_now();  // the focus request the close posted holds the view
}

TEST(ElementDefaultEvents, InternalFocusEventFocusesOnlyAFocusableElement) {
  page p;
  html::internal_event_behavior on_child(p.el("child"), p.el("child"), 2, 0);
  EXPECT_FALSE(p.el("child")->on_internal_event(p.view, on_child));
  EXPECT_EQ(p.view->focus_element.ptr(), nullptr);
  html::internal_event_behavior other(p.el("plain"), p.el("plain"), 3, 0);
  EXPECT_FALSE(p.el("plain")->on_internal_event(p.view, other));
  html::internal_event_behavior focus(p.el("plain"), p.el("plain"), 2, 0);
  EXPECT_TRUE(p.el("plain")->on_internal_event(p.view, focus));
  EXPECT_EQ(p.view->focus_element.ptr(), p.el("plain"));
}

TEST(ElementDefaultEvents, TimersGoToScrollBarsLayoutOrBehaviours) {
  page p;
  html::element* outer = p.el("outer");
  html::scrollbar* bar = outer->vertical_scrollbar();
  ASSERT_NE(bar, nullptr);
  recorder* r = p.record("outer");
  // No bar is held: the repetition stops and the behaviours never hear the bars' ids.
  EXPECT_FALSE(outer->on_timer(p.view, 3, 1));
  EXPECT_FALSE(outer->on_timer(p.view, 9, 1));
  EXPECT_TRUE(p.only("outer timer").empty());
  // Other ids and kinds are the behaviours'.
  r->takes_timer = true;
  EXPECT_TRUE(outer->on_timer(p.view, 3, 2));
  EXPECT_TRUE(outer->on_timer(p.view, 77, 1));
  EXPECT_EQ(p.only("outer timer"), (strings{"outer timer 3", "outer timer 77"}));
  // The deferred layout runs once.
  outer->flags |= html::flag_deferred_pending;
  EXPECT_FALSE(outer->on_timer(p.view, 5, 1));
  EXPECT_FALSE(outer->flags & html::flag_deferred_pending);
}

// A press on the bar's page-forward track pages and takes the strict capture; each held tick over
// that part pages again until the end, and a tick over another part does nothing.
TEST(ElementDefaultEvents, AHeldPressOnTheTrackRepeatsOnTicksWhileOverItsPart) {
  page p;
  html::element* outer = p.el("outer");
  html::scrollbar* bar = outer->vertical_scrollbar();
  ASSERT_NE(bar, nullptr);
  outer->client_rect(p.view);  // places the bars
  gool::geom::rect_t<int> r = bar->get_rect();
  point origin = outer->view_position(p.view);
  point local{(r.left + r.right) / 2, r.bottom - bar->next_length - 2};
  point track{origin.x + local.x, origin.y + local.y};
  ASSERT_EQ(bar->hit_test(local), html::scrollbar::part_next_page);
  p.raw(html::MOUSE_DOWN, track, 1);
  EXPECT_EQ(p.view->capture_element.ptr(), outer);
  EXPECT_TRUE(p.view->capture_strict);
  int first = outer->scroll_position().y;
  EXPECT_GT(first, 0);
  int ticks = 0;
  for (int last = -1; last != outer->scroll_position().y && ticks < 100; ++ticks) {
    last = outer->scroll_position().y;
    p.raw(html::MOUSE_TICK, track, 1);
  }
  EXPECT_LT(ticks, 100);
  EXPECT_GT(outer->scroll_position().y, first);
  p.raw(html::MOUSE_UP, track, 1);
  EXPECT_FALSE(bar->pressed);
  EXPECT_EQ(p.view->capture_element.ptr(), nullptr);
}

}  // namespace

namespace {

// The indicator's fade under the view's own clock: nothing before the pointer is over the bar,
// step 1 100 ms after it arrives, 10 after nine steps of 16 ms, and from 2,000 ms after the view's
// idle notice that follows the leave, 9 down to 0, one step each 16 ms.
TEST(ElementDefaultEvents, AnIndicatorFadesInOverItsBarAndOutAfterTheLeave) {
  page p("<div id=ind style='overflow:scroll-indicator; width:100px; height:100px'><div style='height:1000px'></div></div>");
  html::element* e = p.el("ind");
  e->client_rect(p.view);  // places the bars
  auto* bar = dynamic_cast<html::scrollbar_indicator*>(e->ldata->vbar.ptr());
  ASSERT_NE(bar, nullptr);
  gool::geom::rect_t<int> r = bar->get_rect();
  point origin = e->view_position(p.view);
  point on{origin.x + (r.left + r.right) / 2, origin.y + (r.top + r.bottom) / 2};
  point off{origin.x + 10, origin.y + 10};
  p.raw(html::MOUSE_MOVE, off);
  p.view->advance(1000);
  EXPECT_EQ(bar->fade_step, 0) << "the pointer over the content only";
  p.raw(html::MOUSE_MOVE, on);
  p.view->advance(99);
  EXPECT_EQ(bar->fade_step, 0);
  p.view->advance(1);
  EXPECT_EQ(bar->fade_step, 1);
  std::vector<int> up;
  for (int i = 0; i < 9; ++i) {
    p.view->advance(16);
    up.push_back(bar->fade_step);
  }
  EXPECT_EQ(up, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  p.view->advance(500);
  EXPECT_EQ(bar->fade_step, 10) << "shown while the pointer stays";
  p.raw(html::MOUSE_MOVE, off);
  const uint32_t hide_at = p.view->double_click_time() + 2 + 2000;
  p.view->advance(hide_at - 1);
  EXPECT_EQ(bar->fade_step, 10);
  p.view->advance(1);
  std::vector<int> down{bar->fade_step};
  for (int i = 0; i < 9; ++i) {
    p.view->advance(16);
    down.push_back(bar->fade_step);
  }
  EXPECT_EQ(down, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(e->vertical_scrollbar(), nullptr) << "faded out: hidden";
}

}  // namespace
