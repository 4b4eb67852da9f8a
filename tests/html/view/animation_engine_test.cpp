// The view's animation engine on an offscreen view with a manual clock: starts and their events,
// stops of one, some and all animations, the tick with its 8 ms tolerance and the timer with its
// 8 ms buckets, hiding and minimising, and the loops that must end when animations start and stop
// each other while they run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/paint/animation.h"
#include "html/view/offscreen_view.h"
#include "tool/utf8.h"

namespace {

using strings = std::vector<std::string>;

// An animation that answers from a script of delays and writes every call to a shared log.
class recording_animation : public html::animation {
 public:
  recording_animation(std::string n, strings& l, int32_t first, std::vector<int32_t> steps = {})
      : label(std::move(n)), log(l), first_delay(first), answers(std::move(steps)) {}
  const char* name() const override { return kind.c_str(); }
  bool stop_when_hidden(html::view*, html::element*) override { return ends_on_hide; }
  int32_t start(html::view*, html::element*, const html::style*, const html::style*) override {
    log.push_back(label + " start");
    return first_delay;
  }
  int32_t step(html::view* v, html::element* e, int32_t now) override {
    log.push_back(label + " step " + std::to_string(now));
    if (on_step) on_step(v, e);
    if (next_answer >= answers.size()) return 0;
    return answers[next_answer++];
  }
  void stop(html::view* v, html::element* e) override {
    log.push_back(label + " stop");
    if (on_stop) on_stop(v, e);
  }

  std::string label;
  std::string kind = "style";
  strings& log;
  int32_t first_delay;
  std::vector<int32_t> answers;
  size_t next_answer = 0;
  bool ends_on_hide = true;
  std::function<void(html::view*, html::element*)> on_step, on_stop;
};

// An offscreen view that notes every queued event it delivers and counts the repaints asked for.
class delivering_view : public html::offscreen_view {
 public:
  delivering_view() : offscreen_view(nullptr, {300, 200}, {96, 96}) {}
  void deliver_posted_event(html::posted_event* evt) override {
    delivered.push(tool::handle<html::posted_event>(evt));
    offscreen_view::deliver_posted_event(evt);
  }
  tool::array<tool::handle<html::posted_event>> delivered;
  int refreshes = 0;
  void refresh_element(html::element* e, const gool::geom::rect_t<int>& area) override {
    ++refreshes;
    offscreen_view::refresh_element(e, area);
  }
};

struct animation_page {
  tool::handle<delivering_view> view{new delivering_view()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  strings log;

  animation_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(view);
    view->root_element = doc.ptr();
    html::current_view_scope scope(view);
    std::string markup = "<html><body><div id=a></div><div id=b></div><div id=c></div></body></html>";
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(view, in, doc, nullptr, nullptr);
    view->set_clock(1000);
  }
  html::element* find(const char* id) {
    tool::wstring w = tool::from_utf8(tool::chars(id));
    return doc->element_by_id(w.view());
  }
  tool::handle<recording_animation> make(const char* label, int32_t first, std::vector<int32_t> steps = {}) {
    return new recording_animation(label, log, first, std::move(steps));
  }
  // The ANIMATION events delivered, then those still queued, as "start|end name #id".
  strings events() const {
    strings out;
    auto note = [&out](const html::posted_event& e) {
      if (e.code_word != html::ANIMATION) return;
      tool::wstring id = e.target->identity_name();
      tool::wstring name = e.data().to_string();
      out.push_back(std::string(e.reason() == 1 ? "start " : e.reason() == 0 ? "end " : "other ") +
                    tool::to_utf8(name.view()).c_str() + " #" + tool::to_utf8(id.view()).c_str());
    };
    for (const tool::handle<html::posted_event>& e : view->delivered) note(*e);
    for (const tool::handle<html::posted_event>& e : view->posted_events) note(*e);
    return out;
  }
  // The tick log as "now id name answer".
  strings ticks() const {
    strings out;
    for (const html::offscreen_view::tick_entry& t : view->tick_log)
      out.push_back(std::to_string(t.now) + " " + t.animation.c_str() + " " + std::to_string(t.answer));
    return out;
  }
  size_t entries_of(html::element* e) const {
    size_t n = 0;
    for (const auto& x : view->animating_elements) n += x.ptr() == e;
    return n;
  }
  // Fires the pending timer at the clock time.
  bool fire_at(uint32_t ms) {
    view->set_clock(ms);
    return view->fire_timer();
  }
};

TEST(AnimationEngine, StartLinksQueuesTheStartEventAndArmsTheTimer) {
  animation_page p;
  html::element* a = p.find("a");
  auto first = p.make("one", 40, {16});
  auto second = p.make("two", 16);
  second->kind = "animate";
  EXPECT_TRUE(p.view->start_animation(a, first, nullptr, nullptr));
  p.view->set_clock(1003);
  EXPECT_TRUE(p.view->start_animation(a, second, nullptr, nullptr));
  EXPECT_EQ(first->start_time, 1000);
  EXPECT_EQ(first->due_time, 1040);
  EXPECT_EQ(second->due_time, 1019);
  // The most recent first; one list entry per start; the animating bit.
  EXPECT_EQ(a->rare().animations.ptr(), second.ptr());
  EXPECT_EQ(second->next.ptr(), first.ptr());
  EXPECT_EQ(p.entries_of(a), 2u);
  EXPECT_TRUE(a->state & html::state_animating);
  EXPECT_TRUE(p.view->has_animations());
  EXPECT_EQ(p.events(), (strings{"start style #a", "start animate #a"}));
  EXPECT_TRUE(p.view->timer_pending);
  EXPECT_EQ(p.view->timer_requests, 1);  // the second request found one pending
}

TEST(AnimationEngine, AStartOfZeroEndsAtOnce) {
  animation_page p;
  html::element* a = p.find("a");
  auto nothing = p.make("none", 0);
  EXPECT_FALSE(p.view->start_animation(a, nothing, nullptr, nullptr));
  EXPECT_EQ(p.log, (strings{"none start", "none stop"}));
  EXPECT_EQ(p.events(), (strings{"end style #a"}));  // no start event
  EXPECT_FALSE(a->rare().animations);
  EXPECT_FALSE(a->state & html::state_animating);
  EXPECT_EQ(p.entries_of(a), 0u);
  EXPECT_FALSE(p.view->timer_pending);
}

TEST(AnimationEngine, RefusedStarts) {
  animation_page p;
  html::element* a = p.find("a");
  html::element* b = p.find("b");
  auto x = p.make("x", 16, {16, 16});
  auto y = p.make("y", 16, {16});
  ASSERT_TRUE(p.view->start_animation(a, x, nullptr, nullptr));
  ASSERT_TRUE(p.view->start_animation(a, y, nullptr, nullptr));
  // Linked already (at the head, and behind another): a second start would make a cycle.
  EXPECT_FALSE(p.view->start_animation(a, y, nullptr, nullptr));
  EXPECT_FALSE(p.view->start_animation(b, x, nullptr, nullptr));
  EXPECT_EQ(p.entries_of(a), 2u);
  EXPECT_EQ(p.entries_of(b), 0u);
  EXPECT_EQ(y->next.ptr(), x.ptr());
  EXPECT_FALSE(x->next);
  // Minimised: nothing starts.
  p.view->minimized = true;
  EXPECT_FALSE(p.view->start_animation(b, p.make("z", 16), nullptr, nullptr));
  EXPECT_FALSE(b->rare().animations);
}

TEST(AnimationEngine, TheTickStepsWhatIsDueWithin8ms) {
  animation_page p;
  auto soon = p.make("soon", 5, {100});
  auto later = p.make("later", 9, {100});
  ASSERT_TRUE(p.view->start_animation(p.find("a"), soon, nullptr, nullptr));
  ASSERT_TRUE(p.view->start_animation(p.find("b"), later, nullptr, nullptr));
  p.log.clear();
  EXPECT_EQ(p.view->animation_tick(1000), 16);
  EXPECT_EQ(p.log, (strings{"soon step 1000"}));  // 5 ms ahead is stepped now, 9 ms ahead waits
  EXPECT_EQ(soon->due_time, 1100);
  EXPECT_EQ(p.ticks(), (strings{"1000 style 100"}));
  EXPECT_EQ(p.view->animations_running, 0u);

  // Without a window the tick answers 0 and the handler then stops everything.
  p.view->has_window = false;
  p.log.clear();
  EXPECT_EQ(p.view->animation_tick(1001), 0);
  p.view->has_window = true;
}

TEST(AnimationEngine, TheTimerTicksOncePer8msBucket) {
  animation_page p;
  auto x = p.make("x", 16, {16, 16, 16, 0});
  ASSERT_TRUE(p.view->start_animation(p.find("a"), x, nullptr, nullptr));
  p.log.clear();
  ASSERT_TRUE(p.fire_at(1016));
  EXPECT_EQ(p.log, (strings{"x step 1016"}));
  int requests = p.view->timer_requests;
  // Same bucket (1016 / 8 = 1023 / 8): only re-armed.
  ASSERT_TRUE(p.fire_at(1023));
  EXPECT_EQ(p.log.size(), 1u);
  EXPECT_EQ(p.view->timer_requests, requests + 1);
  EXPECT_TRUE(p.view->timer_pending);
  ASSERT_TRUE(p.fire_at(1032));
  ASSERT_TRUE(p.fire_at(1048));
  ASSERT_TRUE(p.fire_at(1064));  // answers 0: removed, list empty, no new request
  EXPECT_EQ(p.ticks(), (strings{"1016 style 16", "1032 style 16", "1048 style 16", "1064 style 0"}));
  EXPECT_EQ(p.log.back(), "x stop");
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_FALSE(p.view->timer_pending);
  EXPECT_EQ(p.events(), (strings{"start style #a", "end style #a"}));
}

// The clock wraps after 49.7 days: an animation due just before the wrap is stepped just after.
TEST(AnimationEngine, DueTimesAcrossTheClockWrap) {
  animation_page p;
  p.view->set_clock(0xFFFFFFF0u);
  auto x = p.make("x", 8, {16});
  ASSERT_TRUE(p.view->start_animation(p.find("a"), x, nullptr, nullptr));
  EXPECT_EQ(uint32_t(x->due_time), 0xFFFFFFF8u);
  p.log.clear();
  p.view->animation_tick(2);
  EXPECT_EQ(p.log, (strings{"x step 2"}));
  EXPECT_EQ(x->due_time, 18);
  p.log.clear();
  p.view->animation_tick(0xFFFFFFF0u);  // 28 ms before its due time: waits
  EXPECT_TRUE(p.log.empty());
}

// Two animations on one element: two list entries; a step answering over 8 ms is not due again
// on the second visit; one entry goes when the chain empties, the other on the next tick.
TEST(AnimationEngine, TwoAnimationsOfOneElement) {
  animation_page p;
  html::element* a = p.find("a");
  auto x = p.make("x", 16, {16, 0});
  auto y = p.make("y", 16, {0});
  ASSERT_TRUE(p.view->start_animation(a, x, nullptr, nullptr));
  ASSERT_TRUE(p.view->start_animation(a, y, nullptr, nullptr));
  p.log.clear();
  p.view->animation_tick(1016);
  EXPECT_EQ(p.log, (strings{"y step 1016", "x step 1016", "y stop"}));
  EXPECT_EQ(p.entries_of(a), 2u);
  p.log.clear();
  // The last entry's visit empties the chain and drops the first entry; the visit of the one
  // left finds the chain empty, which drops it too.
  p.view->animation_tick(1032);
  EXPECT_EQ(p.log, (strings{"x step 1032", "x stop"}));
  EXPECT_EQ(p.entries_of(a), 0u);
  EXPECT_FALSE(a->state & html::state_animating);

  // Stopped outside a tick: one entry goes with the chain, the next tick drops the other.
  ASSERT_TRUE(p.view->start_animation(a, p.make("u", 16, {16}), nullptr, nullptr));
  ASSERT_TRUE(p.view->start_animation(a, p.make("w", 16, {16}), nullptr, nullptr));
  p.view->stop_animation(a, nullptr);
  EXPECT_EQ(p.entries_of(a), 1u);
  EXPECT_TRUE(p.view->has_animations());
  p.log.clear();
  p.view->animation_tick(1048);
  EXPECT_TRUE(p.log.empty());
  EXPECT_EQ(p.entries_of(a), 0u);
  EXPECT_FALSE(p.view->has_animations());
}

TEST(AnimationEngine, StepsThatStopOtherAnimations) {
  animation_page p;
  html::element* a = p.find("a");
  html::element* b = p.find("b");
  auto victim = p.make("victim", 16, {16});
  auto killer = p.make("killer", 16, {16});
  auto sibling = p.make("sibling", 16, {16});
  ASSERT_TRUE(p.view->start_animation(a, victim, nullptr, nullptr));
  ASSERT_TRUE(p.view->start_animation(b, sibling, nullptr, nullptr));
  ASSERT_TRUE(p.view->start_animation(b, killer, nullptr, nullptr));
  // Stepped first (b's entries are last), it stops b's other animation and all of a's: the list
  // shrinks under the walk and the stopped animations are not stepped.
  killer->on_step = [&](html::view* v, html::element* e) {
    v->stop_animation(e, sibling);
    v->stop_animation(a, nullptr);
  };
  p.log.clear();
  p.view->animation_tick(1016);
  EXPECT_EQ(p.log, (strings{"killer step 1016", "sibling stop", "victim stop"}));
  EXPECT_EQ(p.entries_of(a), 0u);
  EXPECT_EQ(b->rare().animations.ptr(), killer.ptr());
  EXPECT_FALSE(killer->next);
}

TEST(AnimationEngine, StoppingOneRestoresTheSharedStyleStoppingAllDoesNot) {
  animation_page p;
  html::element* a = p.find("a");
  html::element* b = p.find("b");
  auto x = p.make("x", 16, {16});
  auto y = p.make("y", 16, {16});
  ASSERT_TRUE(p.view->start_animation(a, x, nullptr, nullptr));
  ASSERT_TRUE(p.view->start_animation(a, y, nullptr, nullptr));
  ASSERT_TRUE(p.view->start_animation(b, p.make("z", 16, {16}), nullptr, nullptr));
  tool::handle<html::style> private_a = html::style::make_private(a->computed_);
  a->used_ = private_a;
  tool::handle<html::style> private_b = html::style::make_private(b->computed_);
  b->used_ = private_b;
  p.view->pending_restyle_root = nullptr;

  p.view->stop_animation(a, x);  // one of two: the chain keeps y, the private style stays
  EXPECT_EQ(a->rare().animations.ptr(), y.ptr());
  EXPECT_EQ(a->used_.ptr(), private_a.ptr());
  EXPECT_EQ(p.view->pending_restyle_root.ptr(), a);  // a style update either way
  p.view->stop_animation(a, y);
  EXPECT_EQ(a->used_.ptr(), a->computed_.ptr());
  EXPECT_FALSE(a->state & html::state_animating);
  EXPECT_EQ(p.entries_of(a), 1u);  // the first entry went; the tick drops the other

  p.view->refreshes = 0;
  p.view->pending_restyle_root = nullptr;
  p.view->stop_all_animations();
  EXPECT_EQ(b->used_.ptr(), private_b.ptr());
  EXPECT_FALSE(b->state & html::state_animating);
  EXPECT_EQ(p.view->pending_restyle_root.ptr(), nullptr);
  EXPECT_EQ(p.view->refreshes, 2);  // a's stale entry and b
  EXPECT_FALSE(p.view->has_animations());
  // An end event is queued unique and reasons do not count for queuing: each one replaced the
  // oldest start of its element still waiting.
  EXPECT_EQ(p.events(), (strings{"end style #a", "end style #a", "end style #b"}));
}

// A stop that starts a new animation (a scroll end handler starting another glide) would keep
// stopping everything going for ever: starts are refused meanwhile, and the loop ends.
TEST(AnimationEngine, ARestartFromAStopDuringStopAllEnds) {
  animation_page p;
  html::element* a = p.find("a");
  auto x = p.make("x", 16, {16});
  int restarts = 0;
  x->on_stop = [&](html::view* v, html::element* e) {
    if (++restarts > 3) return;
    EXPECT_FALSE(v->start_animation(e, p.make("again", 16, {16}), nullptr, nullptr));
  };
  ASSERT_TRUE(p.view->start_animation(a, x, nullptr, nullptr));
  p.view->stop_all_animations();
  EXPECT_EQ(restarts, 1);
  EXPECT_FALSE(p.view->has_animations());
  EXPECT_FALSE(p.view->stopping_all_animations);
  // Afterwards starts work again.
  EXPECT_TRUE(p.view->start_animation(a, p.make("later", 16, {16}), nullptr, nullptr));
}

TEST(AnimationEngine, HidingStopsWhatEndsOnHideAndKeepsTheRest) {
  animation_page p;
  html::element* a = p.find("a");
  auto transition = p.make("transition", 16, {16, 16, 16});
  auto keyframes = p.make("keyframes", 16, {16, 16, 16});
  keyframes->kind = "animate";
  keyframes->ends_on_hide = false;
  ASSERT_TRUE(p.view->start_animation(a, transition, nullptr, nullptr));
  ASSERT_TRUE(p.view->start_animation(a, keyframes, nullptr, nullptr));
  ASSERT_TRUE(p.fire_at(1016));  // the first run sees the window visible
  p.log.clear();
  p.view->visible = false;
  p.view->request_animation_timer(10);
  ASSERT_TRUE(p.fire_at(1032));
  EXPECT_EQ(p.log, (strings{"transition stop"}));
  EXPECT_EQ(a->rare().animations.ptr(), keyframes.ptr());
  EXPECT_FALSE(p.view->timer_pending);  // hidden: no timer
  EXPECT_EQ(p.events().back(), "end style #a");

  // Shown again: the handler runs and the kept animation steps from its own clock.
  p.log.clear();
  p.view->visible = true;
  p.view->set_clock(1100);
  p.view->on_animation_timer();
  EXPECT_EQ(p.log, (strings{"keyframes step 1100"}));
  EXPECT_TRUE(p.view->timer_pending);
}

TEST(AnimationEngine, ALeavingElementStopsItsAnimations) {
  animation_page p;
  html::element* b = p.find("b");
  auto x = p.make("x", 16, {16});
  ASSERT_TRUE(p.view->start_animation(b, x, nullptr, nullptr));
  tool::handle<html::element> keep(b);
  ASSERT_TRUE(b->detach(true, p.view));
  EXPECT_EQ(p.log, (strings{"x start", "x stop"}));
  EXPECT_FALSE(keep->rare().animations);
  EXPECT_EQ(p.entries_of(keep), 0u);
}

}  // namespace
