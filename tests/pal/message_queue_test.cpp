// The main thread's queue: the order rule, coalescing, posting threads, quit, nested loops,
// timers, the get-message filter, update regions and messages never reaching dead windows.
#include <atomic>
#include <chrono>
#include <thread>

#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

using queue = window_test;

message input(window_handle w, uint32_t code, int x = 0, int y = 0) {
  message m;
  m.window = w;
  m.code = code;
  m.lparam = point_lparam(x, y);
  return m;
}

void timer_noted(window_handle w, uint32_t code, uintptr_t id, uint32_t) {
  heard.push_back({w, code, id, -1});
}

TEST_F(queue, RetrievalOrderPostedInputQuitPaintTimer) {
  window_handle w = make();
  // Queued from the last to the first in the order rule.
  ASSERT_TRUE(set_timer(w, 7, 10, nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  ASSERT_TRUE(invalidate_rect(w, nullptr));
  post_quit(3);
  ASSERT_TRUE(post_input(input(w, WM_LBUTTONDOWN)));
  ASSERT_TRUE(post_message(w, WM_USER + 1, 0, 0));
  ASSERT_TRUE(post_message(w, WM_USER + 2, 0, 0));

  std::vector<uint32_t> order;
  message m;
  for (int i = 0; i < 6; ++i) {
    bool more = get_message(m);
    order.push_back(m.code);
    EXPECT_EQ(more, m.code != WM_QUIT);
    dispatch_message(m);
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 2, WM_LBUTTONDOWN, WM_QUIT, WM_PAINT,
                                          WM_TIMER}));
  kill_timer(w, 7);
}

TEST_F(queue, FiltersByWindowAndCodeRange) {
  window_handle a = make(), b = make();
  post_message(a, WM_USER + 1, 0, 0);
  post_message(b, WM_USER + 2, 0, 0);
  post_message(0, WM_USER + 3, 0, 0);
  post_input(input(a, WM_MOUSEMOVE));
  struct {
    window_handle window;
    uint32_t first, last;
    uint32_t expected;  // 0: nothing
  } cases[] = {
      {b, 0, 0, WM_USER + 2},
      {0, WM_MOUSEMOVE, WM_MOUSEMOVE, WM_MOUSEMOVE},
      {a, WM_USER, WM_USER + 5, WM_USER + 1},
      {0, WM_USER + 3, WM_USER + 3, WM_USER + 3},
      {b, 0, 0, 0},
      {a, WM_KEYDOWN, WM_KEYUP, 0},
  };
  for (auto& c : cases) {
    message m;
    bool found = peek_message(m, c.window, c.first, c.last, PM_REMOVE);
    EXPECT_EQ(found ? m.code : 0, c.expected) << c.window << " " << c.first << ".." << c.last;
  }
  post_message(a, WM_USER + 4, 0, 0);
  message m;
  EXPECT_TRUE(peek_message(m, 0, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(peek_message(m, 0, 0, 0, PM_REMOVE));  // the no-remove peek left it
  EXPECT_FALSE(peek_message(m, 0, 0, 0, PM_REMOVE));
}

TEST_F(queue, MouseMovesCoalescePerWindowAndRun) {
  window_handle a = make(), b = make();
  for (int i = 0; i < 10000; ++i) post_input(input(a, WM_MOUSEMOVE, i % 500, i / 500));
  post_input(input(a, WM_LBUTTONDOWN, 1, 1));
  post_input(input(a, WM_MOUSEMOVE, 2, 2));
  post_input(input(b, WM_MOUSEMOVE, 3, 3));
  post_input(input(a, WM_MOUSEMOVE, 4, 4));
  post_input(input(a, WM_MOUSEMOVE, 5, 5));
  std::vector<recorded> got;
  message m;
  while (peek_message(m, 0, 0, 0, PM_REMOVE)) got.push_back({m.window, m.code, m.wparam, m.lparam});
  std::vector<recorded> expected{
      {a, WM_MOUSEMOVE, 0, point_lparam(9999 % 500, 9999 / 500)}, {a, WM_LBUTTONDOWN, 0, point_lparam(1, 1)},
      {a, WM_MOUSEMOVE, 0, point_lparam(2, 2)}, {b, WM_MOUSEMOVE, 0, point_lparam(3, 3)},
      {a, WM_MOUSEMOVE, 0, point_lparam(5, 5)}};
  EXPECT_EQ(got, expected);
}

TEST_F(queue, PostingThreadsWakeTheWaitingLoopAndLoseNothing) {
  window_handle w = make();
  constexpr int threads = 8, per_thread = 2000;
  std::vector<std::thread> posters;
  std::atomic<bool> start{false};
  for (int t = 0; t < threads; ++t)
    posters.emplace_back([&, t] {
      while (!start) std::this_thread::yield();
      for (int i = 0; i < per_thread; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(i % 64 == 0 ? 200 : 0));
        post_message(w, WM_USER, uintptr_t(t), i);
      }
    });
  start = true;
  std::vector<int> next(threads, 0);
  int received = 0;
  bool in_order = true;
  message m;
  while (received < threads * per_thread && get_message(m)) {
    if (m.code != WM_USER) continue;
    in_order &= m.lparam == next[m.wparam];
    next[m.wparam] = int(m.lparam) + 1;
    ++received;
  }
  for (auto& p : posters) p.join();
  EXPECT_EQ(received, threads * per_thread);
  EXPECT_TRUE(in_order);
}

TEST_F(queue, QuitEndsGetWithItsCodeAndNestedLoopsReturnToTheOuter) {
  window_handle w = make();
  std::vector<uint32_t> inner_saw;
  hook = [&](window_handle, uint32_t code, uintptr_t, intptr_t, intptr_t&) {
    if (code != WM_USER) return false;
    // A modal loop: runs until WM_USER + 2, dispatching what comes.
    message m;
    while (get_message(m)) {
      inner_saw.push_back(m.code);
      if (m.code == WM_USER + 2) break;
      dispatch_message(m);
    }
    return true;
  };
  post_message(w, WM_USER, 0, 0);
  post_message(w, WM_USER + 1, 0, 0);
  post_message(w, WM_USER + 2, 0, 0);
  post_message(w, WM_USER + 3, 0, 0);
  post_quit(42);
  std::vector<uint32_t> outer_saw;
  message m;
  while (get_message(m)) {
    outer_saw.push_back(m.code);
    dispatch_message(m);
  }
  EXPECT_EQ(inner_saw, (std::vector<uint32_t>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(outer_saw, (std::vector<uint32_t>{WM_USER, WM_USER + 3}));
  EXPECT_EQ(m.code, WM_QUIT);
  EXPECT_EQ(m.wparam, 42u);
  EXPECT_FALSE(peek_message(m, 0, 0, 0, PM_REMOVE));  // the quit is taken once
}

TEST_F(queue, GetForADeadWindowAnswersAtOnce) {
  window_handle w = make();
  ASSERT_TRUE(destroy_window(w));
  message m;
  EXPECT_FALSE(get_message(m, w));
  EXPECT_EQ(m.code, WM_NULL);
}

TEST_F(queue, NoMessageReachesAWindowDestroyedByAProcedure) {
  window_handle killer = make(), victim = make(), self = make();
  set_timer(victim, 1, 10, nullptr);
  set_timer(victim, 2, 10, timer_noted);
  invalidate_rect(victim, nullptr);
  hook = [&](window_handle h, uint32_t code, uintptr_t, intptr_t, intptr_t&) {
    if (code == WM_USER && h == killer) destroy_window(victim);
    if (code == WM_USER && h == self) destroy_window(self);
    return false;
  };
  post_message(killer, WM_USER, 0, 0);
  post_message(victim, WM_USER + 1, 0, 0);  // queued before its destruction runs
  post_message(self, WM_USER, 0, 0);
  post_message(self, WM_USER + 1, 0, 0);
  post_input(input(victim, WM_MOUSEMOVE));
  post_input(input(self, WM_MOUSEMOVE));
  // A message for the victim taken off the queue before its destruction must not be dispatched.
  message stale;
  ASSERT_TRUE(peek_message(stale, victim, 0, 0, PM_NOREMOVE));
  heard.clear();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  thread_timers.push_back(set_thread_timer(20, nullptr));  // keeps the loop going past the victim's timers
  message m;
  int rounds = 0;
  while (rounds < 12 && get_message(m)) {
    dispatch_message(m);
    ++rounds;
  }
  dispatch_message(stale);
  EXPECT_EQ(codes_of(victim), (std::vector<uint32_t>{WM_DESTROY}));
  EXPECT_EQ(codes_of(self), (std::vector<uint32_t>{WM_USER, WM_DESTROY}));
  for (auto& r : heard) EXPECT_NE(r.wparam == 2 && r.lparam == -1, true) << "timer of a dead window ran";
  window_rect region;
  EXPECT_FALSE(get_update_rect(victim, region));
}

TEST_F(queue, TimersClampReplaceDispatchAndStop) {
  window_handle w = make();
  uint32_t set_at = message_clock();
  ASSERT_TRUE(set_timer(w, 5, 0, timer_noted));  // 0 ms clamps to 10
  message m;
  ASSERT_TRUE(get_message(m, w, WM_TIMER, WM_TIMER));
  EXPECT_GE(m.time - set_at, 10u);
  EXPECT_EQ(m.wparam, 5u);
  EXPECT_EQ(m.lparam, reinterpret_cast<intptr_t>(&timer_noted));
  heard.clear();
  dispatch_message(m);
  EXPECT_EQ(heard, (std::vector<recorded>{{w, WM_TIMER, 5, -1}}));  // the timer procedure, not the window's

  // A new set of the same id replaces the old: one timer, the new period.
  ASSERT_TRUE(set_timer(w, 5, 3600000, nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_FALSE(peek_message(m, w, WM_TIMER, WM_TIMER, PM_REMOVE));
  ASSERT_TRUE(set_timer(w, 5, 10, nullptr));
  ASSERT_TRUE(get_message(m, w, WM_TIMER, WM_TIMER));
  EXPECT_EQ(m.lparam, 0);
  heard.clear();
  dispatch_message(m);
  EXPECT_EQ(codes_of(w), (std::vector<uint32_t>{WM_TIMER}));  // no procedure: the window hears it

  EXPECT_TRUE(kill_timer(w, 5));
  EXPECT_FALSE(kill_timer(w, 5));
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_FALSE(peek_message(m, 0, WM_TIMER, WM_TIMER, PM_REMOVE));

  uintptr_t t1 = set_thread_timer(10, timer_noted), t2 = set_thread_timer(10, timer_noted);
  thread_timers = {t1, t2};
  EXPECT_NE(t1, 0u);
  EXPECT_NE(t1, t2);
  ASSERT_TRUE(get_message(m, 0, WM_TIMER, WM_TIMER));
  EXPECT_EQ(m.window, 0u);
  EXPECT_TRUE(m.wparam == t1 || m.wparam == t2);
}

TEST_F(queue, FilterRewritesAndSwallows) {
  window_handle w = make();
  set_get_message_filter([](message& m) {
    if (m.code == WM_USER + 1) return false;
    if (m.code == WM_USER + 2) m.code = WM_USER + 20;
    return true;
  });
  post_message(w, WM_USER + 1, 0, 0);
  post_message(w, WM_USER + 2, 0, 0);
  invalidate_rect(w, nullptr);
  message m;
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.code, WM_USER + 20);
  set_get_message_filter([](message& m) { return m.code != WM_PAINT; });
  EXPECT_FALSE(peek_message(m, 0, 0, 0, PM_REMOVE));  // a swallowed paint is not offered again
}

TEST_F(queue, UpdateRegions) {
  window_handle w = make(0, 0, 200, 100);
  window_rect r;
  EXPECT_FALSE(get_update_rect(w, r));
  struct step {
    bool invalidate;
    bool whole;
    window_rect rect;
    bool expect_region;
    window_rect expected;
  } steps[] = {
      {true, false, {10, 10, 20, 20}, true, {10, 10, 20, 20}},
      {true, false, {50, 5, 60, 15}, true, {10, 5, 60, 20}},        // the bounding rectangle
      {false, false, {0, 0, 200, 8}, true, {10, 8, 60, 20}},        // a covered top band
      {false, false, {30, 0, 40, 100}, true, {10, 8, 60, 20}},      // a middle strip keeps it
      {false, false, {40, 0, 200, 100}, true, {10, 8, 40, 20}},     // a covered right band
      {true, false, {150, 90, 500, 500}, true, {10, 8, 200, 100}},  // clipped to the client area
      {false, false, {0, 0, 200, 100}, false, {}},
      {true, false, {300, 300, 400, 400}, false, {}},               // outside: nothing
      {true, true, {}, true, {0, 0, 200, 100}},
      {false, true, {}, false, {}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    auto& s = steps[i];
    const window_rect* arg = s.whole ? nullptr : &s.rect;
    ASSERT_TRUE(s.invalidate ? invalidate_rect(w, arg) : validate_rect(w, arg));
    bool has = get_update_rect(w, r);
    EXPECT_EQ(has, s.expect_region) << "step " << i;
    if (has && s.expect_region) {
      EXPECT_EQ(r, s.expected) << "step " << i;
    }
    message m;
    EXPECT_EQ(peek_message(m, w, WM_PAINT, WM_PAINT, PM_NOREMOVE), s.expect_region) << "step " << i;
  }
  // Dispatching WM_PAINT to a window that leaves it to the default procedure validates it.
  invalidate_rect(w, nullptr);
  message m;
  ASSERT_TRUE(get_message(m, w, WM_PAINT, WM_PAINT));
  dispatch_message(m);
  EXPECT_FALSE(get_update_rect(w, r));
  EXPECT_FALSE(peek_message(m, 0, 0, 0, PM_REMOVE));
}

}  // namespace
}  // namespace pal::testing
