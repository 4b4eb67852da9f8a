// Deferred element actions: queued on an element, run by the pending-updates step in order, each
// announced by a behaviour event (160) with its name; actions that queue more or remove elements,
// the timer, update scope and unload that run them, and a closed view that runs none.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/dom/deferred_action.h"
#include "html/dom/element.h"
#include "html/view/event.h"
#include "html/view/update_scope.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

// Logs "run <name> <element>" and runs `then` (which may queue or remove); counts live actions.
class logged_action : public html::deferred_action {
 public:
  logged_action(std::string n, std::function<void(html::view*, html::element*)> then = nullptr)
      : label(std::move(n)), then_(std::move(then)) {
    ++alive;
  }
  ~logged_action() override { --alive; }
  tool::chars name() const override { return tool::chars(label.c_str(), label.size()); }
  void run(html::view* v, html::element* e) override {
    log().push_back("run " + label + " " + name_of(e));
    if (then_) then_(v, e);
  }
  static inline int alive = 0;
  std::string label;
  std::function<void(html::view*, html::element*)> then_;
};

struct deferred_page : shown_page {
  html::element* a = add(doc, "a");
  html::element* b = add(doc, "b");
  deferred_page() {
    // Only the announcements, as "event <element> <name>", where they are first offered.
    recording::on_offer = [](html::element* self, html::event& evt) {
      if (evt.code() == html::ANIMATION && evt.target.ptr() == self && !(evt.code_word & html::SINKING)) {
        tool::wstring n = evt.data().to_string();
        log().push_back("event " + name_of(self) + " " + std::string(tool::string(n.view()).c_str()));
      }
    };
    log().clear();
  }
  bool queue(html::element* e, const char* n, std::function<void(html::view*, html::element*)> then = nullptr) {
    return window->queue_deferred_action(e, new logged_action(n, std::move(then)));
  }
  strings runs_and_events() const {
    strings out;
    for (const std::string& s : log())
      if (s.rfind("run ", 0) == 0 || s.rfind("event ", 0) == 0) out.push_back(s);
    return out;
  }
};

TEST(ViewDeferred, ActionsRunInQueueOrderEachAnnouncedByName) {
  deferred_page p;
  ASSERT_TRUE(p.queue(p.a, "first"));
  ASSERT_TRUE(p.queue(p.b, "other"));
  ASSERT_TRUE(p.queue(p.a, "second"));
  EXPECT_TRUE(p.a->layout_flags & html::layout_flag_pending_update);
  EXPECT_EQ(p.window->deferred_elements.size(), 2u);  // each element listed once
  EXPECT_TRUE(p.window->has_pending_updates());
  p.window->invalidated.clear();

  p.window->process_pending_updates();
  EXPECT_EQ(p.runs_and_events(), (strings{"run first a", "event a first", "run second a", "event a second",
                                          "run other b", "event b other"}));
  EXPECT_FALSE(p.a->layout_flags & html::layout_flag_pending_update);
  EXPECT_FALSE(p.b->layout_flags & html::layout_flag_pending_update);
  EXPECT_FALSE(p.window->has_pending_updates());
  EXPECT_EQ(logged_action::alive, 0);  // taken off the chains and released
}

TEST(ViewDeferred, ActionsQueuedByActionsRunInTheSameStep) {
  deferred_page p;
  p.queue(p.a, "outer", [&](html::view* v, html::element* e) {
    v->queue_deferred_action(e, new logged_action("same"));
    v->queue_deferred_action(p.b, new logged_action("later"));
  });
  p.window->process_pending_updates();
  EXPECT_EQ(p.runs_and_events(),
            (strings{"run outer a", "event a outer", "run same a", "event a same", "run later b", "event b later"}));
  EXPECT_TRUE(p.window->deferred_elements.is_empty());
  EXPECT_FALSE(p.b->layout_flags & html::layout_flag_pending_update);
}

TEST(ViewDeferred, AnElementRemovedByAnActionHasItsActionsDropped) {
  deferred_page p;
  eh keep(p.b);  // looked at after its removal
  p.queue(p.a, "remover", [&](html::view* v, html::element*) { p.b->detach(false, v); });
  p.queue(p.b, "never");
  p.window->process_pending_updates();
  EXPECT_EQ(p.runs_and_events(), (strings{"run remover a", "event a remover"}));
  EXPECT_FALSE(p.b->layout_flags & html::layout_flag_pending_update);
  EXPECT_EQ(logged_action::alive, 0);
  // A removed element takes no new actions.
  EXPECT_FALSE(p.queue(p.b, "refused"));
}

TEST(ViewDeferred, TheTimerStepAndAnOutermostUpdateScopeRunThem) {
  deferred_page p;
  p.window->timer_pending = false;
  p.queue(p.a, "ticked");
  EXPECT_TRUE(p.window->timer_pending);  // queuing asks for the animation timer
  EXPECT_TRUE(p.window->fire_timer());
  EXPECT_EQ(p.runs_and_events(), (strings{"run ticked a", "event a ticked"}));

  deferred_page q;
  {
    html::update_scope outer(q.window);
    {
      html::update_scope inner(q.window);
      q.queue(q.b, "scoped");
    }
    EXPECT_TRUE(q.runs_and_events().empty());  // nested scopes leave it to the outermost
  }
  EXPECT_EQ(q.runs_and_events(), (strings{"run scoped b", "event b scoped"}));
}

TEST(ViewDeferred, UnloadRunsPendingActionsWhileTheDocumentIsThere) {
  deferred_page p;
  html::document* d = p.doc;
  p.queue(p.a, "pending", [d](html::view* v, html::element* e) {
    EXPECT_EQ(v->root_element.ptr(), d);
    EXPECT_TRUE(e->is_connected());
  });
  ASSERT_TRUE(p.window->unload_document(false));
  EXPECT_EQ(p.runs_and_events(), (strings{"run pending a", "event a pending"}));
  EXPECT_EQ(logged_action::alive, 0);
}

TEST(ViewDeferred, AClosedViewRunsNoneAndTakesNone) {
  deferred_page p;
  p.queue(p.a, "dropped");
  p.window->close();
  EXPECT_TRUE(p.runs_and_events().empty());
  EXPECT_TRUE(p.window->deferred_elements.is_empty());
  EXPECT_FALSE(p.a->layout_flags & html::layout_flag_pending_update);
  EXPECT_EQ(logged_action::alive, 0);
  EXPECT_FALSE(p.queue(p.a, "refused"));
  EXPECT_EQ(logged_action::alive, 0);
}

}  // namespace
