// Calls marshalled to a view's UI thread: a caller whose limit ran out abandons the job, which
// then never runs (its out pointers are left alone); a job the UI thread has claimed is waited for
// to its end, however long it takes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "api/ui_call.h"
#include "html/view/view.h"

namespace {

struct limit_scope {
  uint32_t saved = html::view::ui_call_limit_ms.load();
  explicit limit_scope(uint32_t ms) { html::view::ui_call_limit_ms = ms; }
  ~limit_scope() { html::view::ui_call_limit_ms = saved; }
};

TEST(ui_call, runs_at_once_on_the_ui_thread) {
  tool::handle<html::view> v(new html::view());
  int out = 0;
  EXPECT_TRUE(api::run_on_ui(v, [&] { return ++out == 1; }));
  EXPECT_EQ(out, 1);
  EXPECT_FALSE(api::run_on_ui(v, [&] { return false; }));  // the work's own answer
}

TEST(ui_call, abandoned_job_never_runs) {
  limit_scope limit(50);
  tool::handle<html::view> v(new html::view());
  std::atomic<bool> ran{false};
  std::atomic<int> answer{-1};
  std::thread caller([&] {
    int out = 0;  // gone once the caller returns: a late run would write into a dead frame
    bool r = api::run_on_ui(v, [&] {
      ran = true;
      out = 7;
      return true;
    });
    answer = r ? 1 : 0;
    EXPECT_EQ(out, 0);
  });
  caller.join();  // the UI thread does not run its queue meanwhile
  EXPECT_EQ(answer.load(), 0);
  v->do_idle_now();  // the queue runs now: the abandoned job is skipped
  EXPECT_FALSE(ran.load());
}

TEST(ui_call, claimed_job_is_waited_for) {
  limit_scope limit(50);
  tool::handle<html::view> v(new html::view());
  std::atomic<bool> finished{false};
  int out = 0;
  bool r = false;
  auto started = std::chrono::steady_clock::now();
  std::thread caller([&] {
    r = api::run_on_ui(v, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));  // four times the limit
      out = 7;
      return true;
    });
    finished = true;
  });
  while (!finished) {
    v->do_idle_now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  caller.join();
  EXPECT_TRUE(r);
  EXPECT_EQ(out, 7);
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(200));
}

TEST(ui_call, closed_view_refuses) {
  tool::handle<html::view> v(new html::view());
  v->close();
  bool ran = false;
  EXPECT_FALSE(api::run_on_ui(v, [&] { return ran = true; }));
  bool r = true;
  std::thread caller([&] { r = api::run_on_ui(v, [&] { return ran = true; }); });
  caller.join();
  EXPECT_FALSE(r);
  EXPECT_FALSE(ran);
}

TEST(ui_call, guarded_turns_exceptions_into_the_failure_value) {
  EXPECT_EQ(api::guarded<int>(-3, []() -> int { throw std::runtime_error("x"); }), -3);
  EXPECT_EQ(api::guarded<int>(-3, [] { return 4; }), 4);
}

}  // namespace
