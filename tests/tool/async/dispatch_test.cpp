// Dispatcher: posting across threads, pumping, the entity list, pool tasks and the window wait
// watching the loop.
#include "tool/async/dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pal/window/event_loop.h"
#include "tests/tool/async/async_fixture.h"
#include "tool/async/entity.h"
#include "tool/async/task.h"
#include "tool/async/wake_ui.h"

namespace {

using tool::async::dispatch;
using tool::async::entity;
using tool::async::task;
using test::async_fixture;

std::atomic<int> wakes{0};
void count_wake() { ++wakes; }

// An entity whose close finishes only when the test says so.
struct probe_entity : entity {
  explicit probe_entity(int* deleted) : entity(dispatch::current(true)), deleted(deleted) {}
  ~probe_entity() override { ++*deleted; }
  void close() override { closing = true; }
  bool active() override { return !closing && !done; }
  bool finished() override { return done; }
  int* deleted;
  bool closing = false;
  bool done = false;
};

size_t entity_count(dispatch* d) {
  size_t n = 0;
  d->for_each_entity([&](entity*) { ++n; });
  return n;
}

using DispatchTest = async_fixture;

TEST_F(DispatchTest, EmptyPumpAnswersFalse) {
  dispatch* d = dispatch::current(true);
  EXPECT_FALSE(d->pump());
  EXPECT_FALSE(d->has_work());
  EXPECT_EQ(entity_count(d), 0u);
  EXPECT_EQ(dispatch::current(true), d);
}

TEST_F(DispatchTest, ClosurePostedDuringPumpRunsOnNextPump) {
  dispatch* d = dispatch::current(true);
  int first = 0, second = 0;
  dispatch::post(d, [&] {
    ++first;
    dispatch::post(d, [&] { ++second; }, false);
  }, false);
  EXPECT_TRUE(d->pump());
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(d->pump());
  EXPECT_EQ(second, 1);
}

TEST_F(DispatchTest, WaitingPostFromAnotherThreadRunsOnOwnerThread) {
  dispatch* d = dispatch::current(true);
  auto owner = std::this_thread::get_id();
  std::atomic<bool> returned{false};
  std::thread::id ran_on;
  std::thread poster([&] {
    dispatch::post(d, [&] { ran_on = std::this_thread::get_id(); }, true);
    returned = true;
  });
  ASSERT_TRUE(test::pump_until(d, [&] { return returned.load(); }));
  poster.join();
  EXPECT_EQ(ran_on, owner);
}

TEST_F(DispatchTest, WaitingPostOnOwnThreadRunsAtOnce) {
  dispatch* d = dispatch::current(true);
  bool ran = false;
  dispatch::post(d, [&] { ran = true; }, true);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(d->has_work());
}

TEST_F(DispatchTest, PostingAndMakingEntitiesWakeTheUi) {
  auto old = html::set_wake_ui_handler(count_wake);
  dispatch* d = dispatch::current(true);
  wakes = 0;
  dispatch::post(d, [] {}, false);
  EXPECT_EQ(wakes.load(), 1);
  int deleted = 0;
  tool::handle<probe_entity> e = new probe_entity(&deleted);
  EXPECT_EQ(wakes.load(), 2);
  e->done = true;
  e = nullptr;
  d->pump();
  html::set_wake_ui_handler(old);
}

TEST_F(DispatchTest, EntityReleasedWhileClosingIsDeletedOnceFinished) {
  dispatch* d = dispatch::current(true);
  int deleted = 0;
  auto* e = new probe_entity(&deleted);
  tool::handle<probe_entity> h = e;
  EXPECT_EQ(entity_count(d), 1u);
  h = nullptr;  // active: the release closes it, but it has not finished
  EXPECT_TRUE(e->closing);
  EXPECT_EQ(deleted, 0);
  d->close_finished();
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(entity_count(d), 1u);
  e->done = true;
  d->close_finished();
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(entity_count(d), 0u);
}

TEST_F(DispatchTest, FinishedEntityStillHeldIsUnlinkedThenDeletedOnRelease) {
  dispatch* d = dispatch::current(true);
  int deleted = 0;
  tool::handle<probe_entity> h = new probe_entity(&deleted);
  h->done = true;
  d->close_finished();
  EXPECT_EQ(entity_count(d), 0u);
  EXPECT_EQ(deleted, 0);
  h = nullptr;
  EXPECT_EQ(deleted, 1);
}

TEST_F(DispatchTest, EntitiesAreListedNewestFirst) {
  dispatch* d = dispatch::current(true);
  int deleted = 0;
  tool::handle<probe_entity> a = new probe_entity(&deleted);
  tool::handle<probe_entity> b = new probe_entity(&deleted);
  std::vector<entity*> seen;
  d->for_each_entity([&](entity* e) { seen.push_back(e); });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], b.ptr());
  EXPECT_EQ(seen[1], a.ptr());
  // Both are deleted here, while the counter they write to still exists.
  a->done = b->done = true;
  a = nullptr;
  b = nullptr;
  d->close_finished();
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(entity_count(d), 0u);
}

struct recording_task : task {
  explicit recording_task(std::function<void()> body) : body(std::move(body)) {}
  void run() override {
    run_on = std::this_thread::get_id();
    if (body) body();
  }
  void on_done() override {
    done_on = std::this_thread::get_id();
    done_calls++;
  }
  std::function<void()> body;
  std::thread::id run_on, done_on;
  int done_calls = 0;
};

TEST_F(DispatchTest, TaskRunsOnPoolAndCompletesOnLoopThread) {
  dispatch* d = dispatch::current(true);
  tool::handle<recording_task> t = new recording_task(nullptr);
  ASSERT_TRUE(t->start());
  EXPECT_TRUE(t->active());
  ASSERT_TRUE(test::pump_until(d, [&] { return t->finished(); }));
  EXPECT_NE(t->run_on, std::this_thread::get_id());
  EXPECT_EQ(t->done_on, std::this_thread::get_id());
  EXPECT_EQ(t->done_calls, 1);
  EXPECT_FALSE(t->cancelled());
  EXPECT_EQ(entity_count(d), 0u);
}

TEST_F(DispatchTest, ClosingAQueuedTaskCancelsIt) {
  dispatch* d = dispatch::current(true);
  // Every pool thread busy, so that the last task waits in the queue.
  test::pool_hold busy;
  ASSERT_TRUE(busy.hold(d));
  bool body_ran = false;
  tool::handle<recording_task> queued = new recording_task([&] { body_ran = true; });
  ASSERT_TRUE(queued->start());
  queued->close();
  busy.release();
  ASSERT_TRUE(test::pump_until(d, [&] { return busy.finished() && queued->finished(); }));
  EXPECT_TRUE(queued->cancelled());
  EXPECT_FALSE(body_ran);
  EXPECT_EQ(queued->done_calls, 1);
}

TEST(DispatchThreadEnd, ClosesActiveEntitiesAndClearsTheSlot) {
  int deleted = 0;
  bool closed = false, slot_cleared = false;
  std::thread th([&] {
    auto* e = new probe_entity(&deleted);
    e->add_ref();
    dispatch::end_thread();
    closed = e->closing;
    slot_cleared = dispatch::current(false) == nullptr;
    e->done = true;
    e->release();
  });
  th.join();
  EXPECT_TRUE(closed);
  EXPECT_TRUE(slot_cleared);
  EXPECT_EQ(deleted, 1);
}

}  // namespace

namespace {

// The main thread's window-message wait watches the dispatcher's loop: a due timer runs through
// the default waker (a pump), a given waker is called instead, and an idle loop is not polled.
TEST(DispatchWatch, WindowWaitRunsTheLoop) {
  dispatch* d = dispatch::current(true);
  d->watch_in_event_loop();
  uv_timer_t timer;
  static int fired;
  fired = 0;
  uv_timer_init(d->loop(), &timer);
  uv_timer_start(&timer, [](uv_timer_t*) { ++fired; }, 20, 0);
  for (int i = 0; i < 100 && !fired; ++i) pal::wait_for_events(200);
  EXPECT_EQ(fired, 1);

  int wakes_seen = 0;
  d->watch_in_event_loop([&] {
    ++wakes_seen;
    d->pump();
  });
  uv_timer_start(&timer, [](uv_timer_t*) { ++fired; }, 10, 0);
  for (int i = 0; i < 100 && fired < 2; ++i) pal::wait_for_events(200);
  EXPECT_EQ(fired, 2);
  EXPECT_GE(wakes_seen, 1);

  // Nothing active: a bounded wait ends by its own limit without calling the waker.
  uv_close(reinterpret_cast<uv_handle_t*>(&timer), nullptr);
  d->pump();
  wakes_seen = 0;
  pal::wait_for_events(30);
  EXPECT_EQ(wakes_seen, 0);
  pal::clear_loop_watch();
}

}  // namespace
