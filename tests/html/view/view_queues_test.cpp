// The view's queued events and closures and its idle pass: equality for queuing field by field,
// unique and coalescing additions, content-changed notices merging, the bound on queued events,
// internal events, the synchronous send with its hover re-check, the 32 delivery rounds, held-back
// animation end events and closures that ask to be retried.
#include <gtest/gtest.h>

#include <string>

#include "html/view/event_classes.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

struct queue_page : shown_page {
  html::element *a, *b;
  queue_page() {
    a = add(doc, "a");
    b = add(doc, "b");
    // No layout pass (it would give the elements their layout classes) and no idle request yet.
    window->updates.clear();
    window->idle_pending = window->idle_request_count = 0;
    window->idle_schedules = 0;
    log().clear();
  }
  // The queued events as "<target> <code word hex> <reason>".
  strings queued() const {
    strings out;
    for (const tool::handle<html::posted_event>& e : window->posted_events)
      out.push_back(name_of(e->target) + " " + hex(e->code_word) + " " + std::to_string(e->reason()));
    return out;
  }
};

TEST(PostedEvents, EqualForQueuingComparesEveryField) {
  queue_page p;
  html::event_behavior base(p.a, p.a, html::CLICK, 1);
  base.set_data(tool::value(7));
  base.custom_name = u"x";
  struct variant {
    const char* what;
    std::function<void(html::event_behavior&)> change;
    bool equal, strict_equal;
  };
  tool::handle<tool::resource> other_ref(new tool::resource());
  const variant cases[] = {
      {"same", [](html::event_behavior&) {}, true, true},
      {"flag bit", [](html::event_behavior& e) { e.code_word |= html::SINKING; }, false, false},
      {"code", [](html::event_behavior& e) { e.code_word = html::CHANGE; }, false, false},
      {"target", [&](html::event_behavior& e) { e.target = p.b; }, false, false},
      {"source", [&](html::event_behavior& e) { e.source_ = p.b; }, false, false},
      {"data", [](html::event_behavior& e) { e.set_data(tool::value(8)); }, false, false},
      {"data type", [](html::event_behavior& e) { e.set_data(tool::value(u"7")); }, false, false},
      {"custom name", [](html::event_behavior& e) { e.custom_name = u"y"; }, false, false},
      {"internal", [](html::event_behavior& e) { e.internal = 1; }, false, false},
      {"reason", [](html::event_behavior& e) { e.reason_ = 2; }, true, false},
      {"bubbling", [](html::event_behavior& e) { e.bubbling = 0; }, true, true},
  };
  for (const variant& c : cases) {
    html::posted_event x(base), y(base);
    c.change(y);
    EXPECT_EQ(html::view::equal_for_queuing(x, y, false), c.equal) << c.what;
    EXPECT_EQ(html::view::equal_for_queuing(x, y, true), c.strict_equal) << c.what;
  }
  // The extra reference counts only for script posts.
  html::posted_event x(base), y(base);
  y.coalesce_key = other_ref;
  EXPECT_TRUE(html::view::equal_for_queuing(x, y, false));
  EXPECT_FALSE(html::view::equal_for_queuing(x, y, true));
}

TEST(PostedEvents, UniqueReplacesTheOlderEqualEventAtTheEnd) {
  queue_page p;
  html::event_behavior first(p.a, p.a, html::CLICK, 1), other(p.b, p.b, html::CLICK, 0);
  html::event_behavior again(p.a, p.a, html::CLICK, 2);  // differs only in its reason
  p.window->queue_event(first, true);
  p.window->queue_event(other, true);
  p.window->queue_event(again, true);
  EXPECT_EQ(p.queued(), (strings{"b 16 0", "a 16 2"}));
  // Without unique both stay. Only the first event of an empty queue asks for an idle pass.
  p.window->queue_event(again, false);
  EXPECT_EQ(p.queued().size(), 3u);
  EXPECT_EQ(p.window->idle_schedules, 1);
  EXPECT_EQ(p.window->idle_request_count, 1u);
}

TEST(PostedEvents, ScriptPostsWithCoalesceKeepTheFirst) {
  queue_page p;
  tool::handle<tool::resource> fn(new tool::resource());
  auto post = [&](uint32_t reason) {
    tool::handle<html::posted_event> e(new html::posted_event(p.a, p.a, html::CUSTOM, reason));
    e->coalesce_key = fn;
    p.window->post_event(e, true);
  };
  post(1);
  post(1);  // dropped
  post(2);  // another reason: kept
  EXPECT_EQ(p.queued(), (strings{"a f0 1", "a f0 2"}));
  EXPECT_EQ(p.window->posted_events[0]->coalesce_key.ptr(), fn.ptr());
}

TEST(PostedEvents, ContentChangedNoticesMergeTheirReasons) {
  queue_page p;
  p.window->notify_content_changed(p.a, 1);
  p.window->notify_content_changed(p.b, 1);
  p.window->notify_content_changed(p.a, 4);
  p.window->notify_content_changed(p.a, 2);
  EXPECT_EQ(p.queued(), (strings{"a 15 7", "b 15 1"}));
  // Only an event of exactly code 21 (no flags) merges.
  p.window->posted_events[0]->code_word |= html::SINKING;
  p.window->notify_content_changed(p.a, 8);
  EXPECT_EQ(p.queued(), (strings{"a 8015 7", "b 15 1", "a 15 8"}));
  p.window->notify_visual_status(p.b, 3);
  p.window->notify_visual_status(p.b, 5);  // unique
  EXPECT_EQ(p.queued().back(), "b 11 5");
  EXPECT_EQ(p.queued().size(), 4u);
}

TEST(PostedEvents, SetLanguageQueuesTheChangeForTheFocus) {
  queue_page p;
  p.window->focus_element = p.b;
  p.window->set_language(u"de-de");
  EXPECT_EQ(p.queued(), (strings{"b 19 0"}));
}

TEST(PostedEvents, AFullQueueDropsNewEventsAndSaysSoOnce) {
  queue_page p;
  html::current_view_scope scope(p.window);
  html::event_behavior e(p.a, p.a, html::CLICK, 0);
  for (size_t i = 0; i < html::view::posted_event_limit; ++i) p.window->queue_event(e, false);
  p.window->messages.clear();
  p.window->queue_event(e, false);
  tool::handle<html::posted_event> post(new html::posted_event(e));
  p.window->post_event(post, false);
  EXPECT_EQ(p.window->posted_events.size(), html::view::posted_event_limit);
  ASSERT_EQ(p.window->messages.size(), 1u);
  EXPECT_EQ(p.window->messages[0].severity, 2);
  EXPECT_EQ(p.window->messages[0].subsystem, 0);
  EXPECT_EQ(std::u16string(p.window->messages[0].text.view().start, p.window->messages[0].text.view().length),
            u"posted-event queue full, events dropped\n");
  // Drained, the queue takes events again, and a new overflow would be reported again.
  p.window->record_view = false;
  recording::on_offer = nullptr;
  p.window->do_idle_now();
  log().clear();
  EXPECT_TRUE(p.window->posted_events.is_empty());
  EXPECT_FALSE(p.window->posted_events_overflowed);
  p.window->queue_event(e, false);
  EXPECT_EQ(p.window->posted_events.size(), 1u);
  EXPECT_EQ(p.window->messages.size(), 1u);
}

// An element class that records internal events apart from the dispatch passes.
class internal_recording : public recording_element {
 public:
  static const internal_recording& get() {
    static const internal_recording cls;
    return cls;
  }
  bool on_internal_event(html::element* self, html::view*, html::event_behavior& evt) const override {
    log().push_back(name_of(self) + " internal " + hex(evt.code_word));
    return true;
  }
};

TEST(PostedEvents, InternalEventsGoToTheTargetAloneAndOthersThroughThePasses) {
  queue_page p;
  p.a->retype(internal_recording::get());
  html::internal_event_behavior internal(p.a, p.a, 5, 0);
  html::event_behavior plain(p.a, p.a, html::CLICK, 0);
  p.window->queue_event(internal, false);
  p.window->queue_event(plain, false);
  p.window->record_view = false;
  p.window->do_idle_now();
  EXPECT_EQ(log(), (strings{"a internal 5", "root behavior 8016", "a behavior 8016", "a behavior 16",
                            "root behavior 16"}));
}

// A window whose pointer the test moves and whose raw mouse entry records.
class pointer_window : public test_window {
 public:
  gool::geom::point_t<int> pointer{0, 0};
  gool::geom::point_t<int> cursor_position() override { return pointer; }
  bool on_mouse_raw(uint32_t code, uint32_t, uint32_t, gool::geom::point_t<int> pt) override {
    log().push_back("raw " + std::to_string(code) + " " + std::to_string(pt.x) + "," + std::to_string(pt.y));
    return true;
  }
};

TEST(PostedEvents, SendEventTakesThreePaths) {
  shown_page p;
  tool::handle<pointer_window> w(new pointer_window());
  p.doc->attach_view(w);
  w->root_element = p.doc.ptr();
  html::element* a = p.add(p.doc, "a");
  w->record_view = false;
  log().clear();

  // Bubbling and handled, the pointer elsewhere than last seen: hover is re-checked there.
  recording::answers["a"] = true;
  w->pointer = {7, 9};
  html::event_behavior click(a, a, html::CLICK, 0);
  EXPECT_TRUE(w->send_event(click));
  EXPECT_EQ(log().back(), "raw 4095 7,9");
  // Not handled: false, no re-check.
  recording::answers["a"] = false;
  log().clear();
  html::event_behavior unhandled(a, a, html::CLICK, 0);
  EXPECT_FALSE(w->send_event(unhandled));
  EXPECT_EQ(log().back(), "root behavior 16");
  // Not bubbling: the target alone, HANDLED set by its answer.
  recording::answers["a"] = true;
  log().clear();
  html::event_behavior load(a, a, 30, 0);
  EXPECT_TRUE(w->send_event(load));
  EXPECT_EQ(log(), (strings{"a behavior 1e"}));
  EXPECT_TRUE(load.code_word & html::HANDLED);
}

TEST(IdlePass, DeliveryStopsAfter32RoundsOfEventsQueuingEvents) {
  queue_page p;
  p.window->record_view = false;
  int delivered = 0;
  recording::on_offer = [&](html::element* self, html::event& evt) {
    if (self != p.a || evt.is_sinking()) return;
    ++delivered;
    html::event_behavior next(p.a, p.a, html::CLICK, 0);
    p.window->queue_event(next, false);
  };
  html::event_behavior first(p.a, p.a, html::CLICK, 0);
  p.window->queue_event(first, false);
  EXPECT_FALSE(p.window->do_idle_now());
  EXPECT_EQ(delivered, 32);
  EXPECT_EQ(p.window->posted_events.size(), 1u);  // waits for the next pass, which is asked for
  EXPECT_NE(p.window->idle_pending, 0u);
  recording::on_offer = nullptr;
}

TEST(IdlePass, AnimationEndEventsWaitWhileAnimationsRun) {
  queue_page p;
  p.window->record_view = false;
  html::event_behavior end(p.a, p.a, html::ANIMATION, 0), start(p.a, p.a, html::ANIMATION, 1);
  p.window->queue_event(end, false);
  p.window->queue_event(start, false);
  p.window->animations_running = 1;
  p.window->do_idle_now();
  EXPECT_EQ(p.queued(), (strings{"a a0 0"}));
  EXPECT_EQ(log(), (strings{"root behavior 80a0", "a behavior 80a0", "a behavior a0", "root behavior a0"}));
  p.window->animations_running = 0;
  log().clear();
  p.window->do_idle_now();
  EXPECT_TRUE(p.queued().empty());
  EXPECT_EQ(log().size(), 4u);
}

TEST(IdlePass, ClosuresAnsweringFalseAreRetriedOnEveryPass) {
  queue_page p;
  int calls = 0;
  tool::handle<html::view_closure> c(html::view_closure::retrying([&calls] { return ++calls >= 3; }));
  EXPECT_TRUE(p.window->post_closure(c, true));
  EXPECT_EQ(p.window->idle_schedules, 1);
  EXPECT_FALSE(p.window->post_closure(c, true));  // queued already: refused, idle still asked
  EXPECT_EQ(p.window->idle_request_count, 2u);
  EXPECT_EQ(p.window->run_idle(), 3);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(p.window->idle_schedules, 3);  // the retries asked for new passes
  EXPECT_TRUE(p.window->posted_closures.is_empty());
  EXPECT_EQ(p.window->run_idle(), 0);
}

TEST(IdlePass, AClosingViewDoesNoIdleWork) {
  queue_page p;
  int runs = 0;
  p.window->post_closure(new html::view_closure([&runs] { ++runs; }), false);
  p.window->closed = true;
  EXPECT_TRUE(p.window->do_idle_now());
  EXPECT_EQ(runs, 0);
  p.window->closed = false;
  EXPECT_FALSE(p.window->do_idle_now());
  EXPECT_EQ(runs, 1);
}

TEST(IdlePass, MediaRefreshQueuesOneChangeAndIgnoresReentry) {
  queue_page p;
  struct media_window : test_window {
    int refreshes = 0;
    void update_media_variables() override {
      ++refreshes;
      refresh_media();  // re-entry: ignored
    }
  };
  tool::handle<media_window> w(new media_window());
  p.doc->attach_view(w);
  w->root_element = p.doc.ptr();
  w->refresh_media();
  w->refresh_media();
  EXPECT_EQ(w->refreshes, 2);
  ASSERT_EQ(w->posted_events.size(), 1u);
  EXPECT_EQ(w->posted_events[0]->code_word, uint32_t(html::MEDIA_CHANGED));
}

}  // namespace
