// Test helpers for asynchronous code: a fixture that ends the thread's dispatcher after each test
// and a bounded pump loop.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tool/async/dispatch.h"
#include "tool/async/task.h"

namespace test {

// Pumps the dispatcher until the condition holds, for at most `limit`.
inline bool pump_until(tool::async::dispatch* d, const std::function<bool()>& cond,
                       std::chrono::milliseconds limit = std::chrono::seconds(20)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!d->pump()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// Keeps every thread of the calling thread's pool busy from `hold` until `release` (or the
// holder's end), so that work queued meanwhile waits in the queue.
class pool_hold {
 public:
  ~pool_hold() { release(); }
  // False when the pool's threads did not all start holding.
  bool hold(tool::async::dispatch* d) {
    int pool = 4;
    if (const char* s = std::getenv("UV_THREADPOOL_SIZE")) pool = std::atoi(s);
    for (int i = 0; i < pool; ++i) {
      holders.push_back(new holder(*this));
      if (!holders.back()->start()) return false;
    }
    return pump_until(d, [&] { return started.load() == pool; });
  }
  void release() {
    {
      std::lock_guard<std::mutex> lock(m);
      go = true;
    }
    cv.notify_all();
  }
  bool finished() const {
    for (auto& h : holders)
      if (!h->finished()) return false;
    return true;
  }

 private:
  struct holder : tool::async::task {
    explicit holder(pool_hold& owner) : owner(owner) {}
    void run() override {
      ++owner.started;
      std::unique_lock<std::mutex> lock(owner.m);
      owner.cv.wait_for(lock, std::chrono::seconds(20), [&] { return owner.go; });
    }
    pool_hold& owner;
  };
  std::mutex m;
  std::condition_variable cv;
  bool go = false;
  std::atomic<int> started{0};
  std::vector<tool::handle<holder>> holders;
};

class async_fixture : public ::testing::Test {
 protected:
  void TearDown() override { tool::async::dispatch::end_thread(); }
};

}  // namespace test
