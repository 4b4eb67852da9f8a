// Test helpers for asynchronous code: a fixture that ends the thread's dispatcher after each test
// and a bounded pump loop.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tool/async/dispatch.h"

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

class async_fixture : public ::testing::Test {
 protected:
  void TearDown() override { tool::async::dispatch::end_thread(); }
};

}  // namespace test
