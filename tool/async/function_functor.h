// tool::functor and tool::function_functor: a counted closure that another thread hands to a UI
// thread. The queue and a waiting caller each hold a reference, so either may let go first; the
// done flag is the only thing the two threads share about the call.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "tool/resource.h"

namespace tool {

// An abstract counted callable.
class functor : public resource {
 public:
  virtual bool call() = 0;
};

class function_functor : public functor {
 public:
  // The flag's values: not run yet, ran, dropped unrun (its queue went away).
  enum : uint32_t { pending = 0, ran = 1, dropped = 2 };

  explicit function_functor(std::function<bool()>&& f) : fn(std::move(f)) {}

  // Calls the closure (an empty one throws std::bad_function_call), then marks the functor done
  // by an atomic exchange and answers the closure's result.
  bool call() override;
  // Marks a functor that will never run, unless it already ran.
  void drop();
  uint32_t state() const { return done.load(std::memory_order_acquire); }

 private:
  std::function<bool()> fn;
  std::atomic<uint32_t> done{pending};
};

}  // namespace tool
