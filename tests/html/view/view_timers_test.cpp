// The view's timer table under the manual clock: process-wide system ids, replacing a timer of the
// same owner, user id and kind, firing and re-arming while the owner answers true, killing one or
// many, view timers, stale ids, the overdue-timer service (a zero-period timer fires once per
// service), due times across the clock's wrap, and a destroyed view leaving no timer armed.
#include <gtest/gtest.h>

#include <string>

#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

// Elements whose timer operation logs "<id> timer <user id> <kind> @<clock>" and answers from
// `keep` by id (false by default).
class timer_element : public recording_element {
 public:
  static const timer_element& get() {
    static const timer_element cls;
    return cls;
  }
  static inline std::map<std::string, bool> keep;
  bool on_timer(html::element* self, html::view* v, uint32_t id, uint32_t kind) const override {
    log().push_back(name_of(self) + " timer " + std::to_string(id) + " " + std::to_string(kind) + " @" +
                    std::to_string(v->ms_clock()));
    return keep[name_of(self)];
  }
};

struct timer_page : shown_page {
  html::element *a, *b;
  timer_page() {
    a = add(doc, "a");
    b = add(doc, "b");
    a->retype(timer_element::get());
    b->retype(timer_element::get());
    timer_element::keep.clear();
    // No layout pass: it would give the elements their layout classes in place of the test's.
    window->updates.clear();
    window->set_clock(1000);
    log().clear();
  }
};

TEST(ViewTimers, IdsAreFreshAndASameTimerIsReplaced) {
  timer_page p;
  html::view::timer_record* t1 = p.window->set_timer(p.a, 10, 7, 2);
  uint64_t first = t1->system_id;
  EXPECT_GE(first, 1001u);
  EXPECT_EQ(t1->due, 1010u);
  uint64_t second = p.window->set_timer(p.a, 20, 7, 2)->system_id;  // same element, id and kind
  EXPECT_GT(second, first);
  ASSERT_EQ(p.window->timers.size(), 1u);
  EXPECT_EQ(p.window->timers[0].period, 20u);
  EXPECT_FALSE(p.window->timer_armed(first));
  EXPECT_TRUE(p.window->timer_armed(second));
  // Another kind, and another element with the same user id, are timers of their own.
  p.window->set_timer(p.a, 30, 7, 3);
  p.window->set_timer(p.b, 30, 7, 2);
  EXPECT_EQ(p.window->timers.size(), 3u);
  // A second view takes its ids from the same counter.
  tool::handle<test_window> other(new test_window());
  EXPECT_GT(other->set_timer(nullptr, 5, 1, 1)->system_id, p.window->timers.last().system_id);
}

TEST(ViewTimers, ATimerFiresAgainOnlyWhileItsElementAnswersTrue) {
  timer_page p;
  timer_element::keep["a"] = true;
  uint64_t id = p.window->set_timer(p.a, 10, 1, 0)->system_id;
  p.window->set_timer(p.b, 15, 2, 0);
  p.window->advance(30);
  EXPECT_EQ(log(), (strings{"a timer 1 0 @1010", "b timer 2 0 @1015", "a timer 1 0 @1020", "a timer 1 0 @1030"}));
  ASSERT_EQ(p.window->timers.size(), 1u);
  EXPECT_EQ(p.window->timers[0].system_id, id);  // re-armed with the same id
  EXPECT_EQ(p.window->timers[0].due, 1040u);
  timer_element::keep["a"] = false;
  log().clear();
  p.window->advance(100);
  EXPECT_EQ(log(), (strings{"a timer 1 0 @1040"}));
  EXPECT_TRUE(p.window->timers.is_empty());
  EXPECT_TRUE(p.window->platform_timers.empty());
}

TEST(ViewTimers, KillingRemovesOneOrEveryPickedTimer) {
  timer_page p;
  for (uint64_t user : {1, 2, 3}) p.window->set_timer(p.a, 10, user, 0);
  p.window->set_timer(p.b, 10, 1, 0);
  p.window->kill_timer(p.a, 2, 0);
  p.window->kill_timer(p.a, 2, 0);  // gone already: nothing
  p.window->kill_timer(p.a, 1, 9);  // another kind: nothing
  EXPECT_EQ(p.window->timers.size(), 3u);
  std::vector<uint64_t> asked;
  p.window->remove_timers_if(p.a, [&](uint64_t user, uint32_t) {
    asked.push_back(user);
    return true;
  });
  EXPECT_EQ(asked, (std::vector<uint64_t>{3, 1}));  // newest first, b's timer not asked
  ASSERT_EQ(p.window->timers.size(), 1u);
  EXPECT_EQ(p.window->timers[0].element.ptr(), p.b);
  EXPECT_EQ(p.window->platform_timers.size(), 1u);
  p.window->kill_all_timers();
  EXPECT_TRUE(p.window->platform_timers.empty());
}

TEST(ViewTimers, ForeignStaleAndViewTimerIds) {
  timer_page p;
  struct mouse_window : test_window {
    std::vector<std::string> mouse;
    bool on_mouse_timer(uint64_t user, uint32_t kind) override {
      mouse.push_back(std::to_string(user) + " " + std::to_string(kind));
      return true;
    }
  };
  tool::handle<mouse_window> w(new mouse_window());
  EXPECT_FALSE(w->on_timer(999));  // not an engine timer: untouched
  EXPECT_TRUE(w->timer_log.empty());
  uint64_t view_timer = w->set_timer(nullptr, 50, 11, 1)->system_id;
  EXPECT_TRUE(w->on_timer(view_timer));
  EXPECT_EQ(w->mouse, (std::vector<std::string>{"11 1"}));
  EXPECT_TRUE(w->timer_armed(view_timer));  // stays armed
  // An id the view does not hold answers false and its platform timer is stopped.
  EXPECT_FALSE(w->on_timer(view_timer + 1000));
  EXPECT_EQ(w->timer_log.back(), "stop " + std::to_string(view_timer + 1000));
  // An element without a document keeps its timer.
  tool::handle<html::element> loose(new html::element(html::tag::t_div));
  uint64_t loose_id = w->set_timer(loose, 10, 1, 0)->system_id;
  EXPECT_FALSE(w->on_timer(loose_id));
  EXPECT_EQ(w->timers.size(), 2u);
  // An element shown by another view loses its timer without being called.
  uint64_t foreign = w->set_timer(p.a, 10, 1, 0)->system_id;
  EXPECT_FALSE(w->on_timer(foreign));
  EXPECT_TRUE(log().empty());
  EXPECT_FALSE(w->timer_armed(foreign));
}

TEST(ViewTimers, TimersDueAcrossTheClockWrapFire) {
  timer_page p;
  p.window->set_clock(0xFFFFFF00u);
  p.window->set_timer(p.a, 0x180, 1, 0);  // due at 0x80 after the wrap
  p.window->advance(0x100);               // the clock reads 0
  EXPECT_TRUE(log().empty());
  p.window->advance(0x7F);
  EXPECT_TRUE(log().empty());
  p.window->advance(1);
  EXPECT_EQ(log(), (strings{"a timer 1 0 @128"}));
}

TEST(ViewTimers, TheOverdueServiceFiresEachDueTimerOncePerService) {
  timer_page p;
  p.window->register_window(0x5151);
  timer_element::keep["a"] = true;
  p.window->set_timer(p.a, 0, 1, 0);  // zero period: due again at once whenever it is re-armed
  p.window->set_timer(p.b, 500, 2, 0);
  int services = 0;
  for (int i = 0; i < 64; ++i) {
    size_t before = log().size();
    html::view::service_overdue_timers();
    if (log().size() != before) ++services;
  }
  EXPECT_EQ(services, 4);  // every 16th call
  EXPECT_EQ(log(), (strings{"a timer 1 0 @1000", "a timer 1 0 @1000", "a timer 1 0 @1000", "a timer 1 0 @1000"}));
  p.window->unregister_window();
}

TEST(ViewTimers, PaintsServiceOverdueTimers) {
  timer_page p;
  p.window->register_window(0x5152);
  timer_element::keep["a"] = true;
  p.window->set_timer(p.a, 0, 1, 0);
  for (int i = 0; i < 32; ++i) p.window->paint();
  EXPECT_EQ(log().size(), 2u);  // on every 16th paint
  p.window->unregister_window();
}

TEST(ViewTimers, ADestroyedViewLeavesNoTimerArmed) {
  std::vector<std::string> armed;
  struct held_window : test_window {
    std::vector<std::string>& out;
    explicit held_window(std::vector<std::string>& o) : out(o) {}
    ~held_window() override { kill_all_timers(); }
    void arm_platform_timer(uint64_t id, uint32_t period, uint64_t handle) override {
      out.push_back((period ? "arm " : "stop ") + std::to_string(id));
      test_window::arm_platform_timer(id, period, handle);
    }
  };
  {
    tool::handle<held_window> w(new held_window(armed));
    w->set_timer(nullptr, 40, 11, 1);  // the view's own mouse timers
    w->set_timer(nullptr, 40, 12, 1);
  }
  ASSERT_EQ(armed.size(), 4u);
  EXPECT_EQ(armed[2].substr(0, 5), "stop ");
  EXPECT_EQ(armed[3].substr(0, 5), "stop ");
  EXPECT_EQ(armed[2].substr(5), armed[1].substr(4));
  EXPECT_EQ(armed[3].substr(5), armed[0].substr(4));
}

}  // namespace
