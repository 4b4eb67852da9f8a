// A pump for tests: it posts through its thread's dispatcher, and its deliver detaches the
// request, skips consumed ones and runs the completion callbacks.
#pragma once

#include <atomic>
#include <functional>

#include "tool/async/dispatch.h"
#include "tool/async/pump.h"
#include "tool/async/request.h"

namespace test {

class test_pump : public html::pump {
 public:
  test_pump() : d(tool::async::dispatch::current(true)) {}
  ~test_pump() override { detach_requests(); }

  void post(std::function<bool()> fn, bool wait) override {
    ++posts;
    tool::async::dispatch::post(d, [fn = std::move(fn)] { fn(); }, wait);
  }

  bool deliver(tool::handle<html::request>& r) override {
    tool::handle<html::request> h = std::move(r);
    h->detach_from_pump();
    if (h->consumed == 1) return true;
    ++deliveries;
    return h->notify_callbacks();
  }

  tool::handle<tool::async::dispatch> d;
  std::atomic<int> posts{0};
  int deliveries = 0;
};

}  // namespace test
