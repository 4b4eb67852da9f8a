// Dispatch phases: the exact order of the parties for pointer and key events, HANDLED never
// stopping a pass, the first handler, non-bubbling events, the input root, disabled targets, and
// handlers that detach handlers, remove elements or drop the last reference to the target while
// the event is on its way. A path of 100,000 nested elements takes a mouse and a key event.
#include <gtest/gtest.h>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/event_dispatcher.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

// root > a > b > span
struct three_levels : shown_page {
  html::element *a, *b, *span;
  tool::handle<recording_behavior> handler{new recording_behavior("win")};
  three_levels() {
    a = add(doc, "a");
    b = add(a, "b");
    span = add(b, "span", html::tag::t_span);
    handler->subscriptions = html::HANDLE_MOUSE | html::HANDLE_KEY | html::HANDLE_BEHAVIOR_EVENT;
    window->attach_window_handler(handler);
    log().clear();
  }
};

TEST(Dispatch, MouseDownVisitsEveryPartyInOrderThoughTheFirstHandledIt) {
  three_levels page;
  page.window->view_answer = true;  // the very first party handles it
  html::event_mouse m(page.span, {5, 5}, 1, 0);
  m.code_word = html::MOUSE_DOWN;
  EXPECT_TRUE(page.window->dispatch_mouse(page.span, m));
  EXPECT_EQ(log(), (strings{
                       "view span 8004",
                       "win root 18004",  // window handlers see the document root
                       "root mouse 18004", "a mouse 18004", "b mouse 18004", "span mouse 18004",
                       "span mouse 10004", "b mouse 10004", "a mouse 10004", "root mouse 10004",
                       "win root 10004", "view span 10004",
                   }));
}

TEST(Dispatch, KeyEventsGiveTheChainTheTargetAndRecordTheFirstHandler) {
  three_levels page;
  recording::answers["b"] = true;
  recording::answers["span"] = true;
  html::event_key k(page.span, html::KEY_DOWN, 65, 0);
  html::event_dispatcher d(page.window);
  EXPECT_TRUE(d.send_key_event(page.span, k));
  EXPECT_EQ(log(), (strings{
                       "view span 8000", "win span 8000",
                       "root key 8000", "a key 8000", "b key 8000", "span key 18000",
                       "span key 10000", "b key 10000", "a key 10000", "root key 10000",
                       "win span 10000", "view span 10000",
                   }));
  EXPECT_EQ(d.first_handler, page.b);  // first in pass order: b while sinking
}

TEST(Dispatch, NonBubblingEventsReachOnlyTheirTargetAndMissingTargetsOnlyTheChain) {
  three_levels page;
  html::event_behavior e(page.span, page.b, html::CHANGE, 0);
  e.set_bubbling(0);
  html::event_dispatcher d(page.window);
  EXPECT_FALSE(d.send_behavior_event(page.b, e, false));
  EXPECT_EQ(log(), (strings{"view b 8017", "win b 8017", "b behavior 8017", "b behavior 17", "win b 17", "view b 17"}));

  log().clear();
  html::event_behavior none(nullptr, nullptr, html::CHANGE, 0);
  EXPECT_FALSE(d.send_behavior_event(nullptr, none, true));
  EXPECT_EQ(log(), (strings{"view null 8017", "win null 8017", "win null 17", "view null 17"}));

  // A scroll event never bubbles; a mouse event at an element of no view reaches nobody.
  log().clear();
  eh loose(new html::element(html::tag::t_div));
  html::event_mouse m(loose, {0, 0}, 0, 0);
  EXPECT_FALSE(page.window->dispatch_mouse(loose, m));
  EXPECT_FALSE(page.window->dispatch_mouse(nullptr, m));
  EXPECT_TRUE(log().empty());
}

TEST(Dispatch, DisabledPathsMoveTheTargetAboveTheOutermostDisabledElement) {
  three_levels page;
  page.a->state |= html::state_disabled;
  EXPECT_EQ(page.window->enabled_target(page.span), page.doc.ptr());
  page.a->state &= ~html::state_disabled;
  page.b->state |= html::state_disabled;
  EXPECT_EQ(page.window->enabled_target(page.span), page.a);
  page.b->state &= ~html::state_disabled;
  EXPECT_EQ(page.window->enabled_target(page.span), page.span);

  // "-disabled" in the used style counts unless it is the boolean false.
  tool::handle<html::style> s(new html::style());
  s->is_private = true;
  uint32_t id = uint32_t(html::attribute_name_to_id(tool::chars("-disabled")));
  s->custom_properties.set(id, tool::value(false));
  page.b->set_used_style(s);
  EXPECT_EQ(page.window->enabled_target(page.span), page.span);
  s->custom_properties.set(id, tool::value(1));
  EXPECT_EQ(page.window->enabled_target(page.span), page.a);

  // The whole path disabled: pointer events reach nobody.
  page.doc->state |= html::state_disabled;
  html::event_mouse m(page.span, {0, 0}, 0, 0);
  EXPECT_FALSE(page.window->dispatch_mouse(page.span, m));
  EXPECT_TRUE(log().empty());
}

TEST(Dispatch, InputRootConfinesPointerAndKeyInput) {
  three_levels page;
  html::element* other = page.add(page.doc, "other");
  page.window->input_root = page.a;
  log().clear();

  // A mouse event outside the root goes to the root only.
  html::event_mouse m(other, {0, 0}, 0, 0);
  m.code_word = html::MOUSE_MOVE;
  page.window->dispatch_mouse(other, m);
  EXPECT_EQ(log(), (strings{"view a 8002", "win root 8002", "root mouse 8002", "a mouse 8002", "a mouse 2",
                            "root mouse 2", "win root 2", "view a 2"}));

  // A key event outside goes through the root first, then (nobody handled it) to its target.
  log().clear();
  page.handler->subscriptions = 0;
  page.window->record_view = false;
  html::event_key k(other, html::KEY_DOWN, 13, 0);
  html::event_dispatcher d(page.window);
  EXPECT_FALSE(d.send_key_event(other, k));
  EXPECT_EQ(log(), (strings{"root key 8000", "a key 8000", "a key 0", "root key 0", "root key 8000",
                            "other key 8000", "other key 0", "root key 0"}));

  // Handled at the root, the send ends there.
  log().clear();
  recording::answers["a"] = true;
  html::event_key k2(other, html::KEY_DOWN, 13, 0);
  EXPECT_TRUE(html::event_dispatcher(page.window).send_key_event(other, k2));
  EXPECT_EQ(log(), (strings{"root key 8000", "a key 8000", "a key 10000", "root key 10000"}));
}

TEST(Dispatch, AHandlerDetachingTheNextWindowHandlerEndsTheWalkCleanly) {
  three_levels page;
  tool::handle<recording_behavior> second(new recording_behavior("second"));
  tool::handle<recording_behavior> third(new recording_behavior("third"));
  page.window->attach_window_handler(second);
  page.window->attach_window_handler(third);
  html::view* v = page.window;
  recording_behavior* victim = second;
  page.handler->on_call = [v, victim] { v->detach_window_handler(victim); };
  second.clear();  // the chain holds the only reference
  page.window->record_view = false;
  log().clear();
  html::event_key k(page.doc, html::KEY_UP, 1, 0);
  html::event_dispatcher(page.window).send_key_event(page.doc, k);
  // The walk held the detached handler and went on; the second walk no longer finds it.
  EXPECT_EQ(log(), (strings{"win root 8001", "second detached root", "second root 8001", "third root 8001",
                            "root key 8001", "root key 1", "win root 1", "third root 1"}));
}

TEST(Dispatch, RemovingTheTargetsParentOrDroppingTheTargetMidPassIsSafe) {
  three_levels page;
  page.window->record_view = false;
  page.handler->subscriptions = 0;
  // While sinking, a removes b (the span's parent): b and span are skipped, the bubbling pass
  // ends at once (span left the view).
  recording::on_offer = [&](html::element* e, html::event& evt) {
    if (name_of(e) == "a" && evt.is_sinking()) page.b->detach(false, page.window);
  };
  html::event_mouse m(page.span, {1, 1}, 0, 0);
  m.code_word = html::MOUSE_DOWN;
  page.window->dispatch_mouse(page.span, m);
  EXPECT_EQ(log(), (strings{"root mouse 8004", "a mouse 8004"}));

  // Dropping the last outside reference to the target while it handles the event.
  shown_page second;
  html::element* x = second.add(second.doc, "x");
  eh target(second.add(x, "t"));
  second.window->record_view = false;
  recording::on_offer = [&](html::element* e, html::event&) {
    if (name_of(e) == "t") {
      x->clear_children(second.window);
      target.clear();
    }
  };
  html::event_key k(target, html::KEY_DOWN, 1, 0);
  html::event_dispatcher(second.window).send_key_event(target, k);
  EXPECT_EQ(log(), (strings{"root key 8000", "x key 8000", "t key 8000"}));
}

TEST(Dispatch, HundredThousandNestedElementsTakeAMouseAndAKeyEvent) {
  shown_page page;
  page.window->record_view = false;
  html::element* at = page.doc;
  eh deepest;
  for (int i = 0; i < 100000; ++i) {
    eh e(new html::element(html::tag::t_div));
    at->append(e, nullptr);
    at = e;
  }
  deepest = at;
  deepest->retype(recording_element::instance());
  html::event_mouse m(deepest, {3, 3}, 1, 0);
  m.code_word = html::MOUSE_DOWN;
  page.window->dispatch_mouse(deepest, m);
  html::event_key k(deepest, html::KEY_DOWN, 65, 0);
  html::event_dispatcher(page.window).send_key_event(deepest, k);
  EXPECT_EQ(log(), (strings{"root mouse 8004", "div mouse 8004", "div mouse 4", "root mouse 4", "root key 8000",
                            "div key 8000", "div key 0", "root key 0"}));
}

}  // namespace
