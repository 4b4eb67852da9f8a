// Test helper: while alive, the counted-block heap lets the first `succeed_first` allocations
// through and refuses every later one.
#pragma once

#include <cstdlib>

#include "tool/heap.h"

struct failing_heap {
  static inline int allowed = 0;
  tool::heap::hooks old;

  explicit failing_heap(int succeed_first = 0) {
    allowed = succeed_first;
    old = tool::heap::set_hooks({[](size_t n) -> void* { return allowed-- > 0 ? std::malloc(n) : nullptr; },
                                 [](void* p, size_t) { std::free(p); }});
  }
  failing_heap(const failing_heap&) = delete;
  failing_heap& operator=(const failing_heap&) = delete;
  ~failing_heap() { tool::heap::set_hooks(old); }
};
