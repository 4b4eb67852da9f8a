// Allocation of the counted blocks behind strings and arrays, through hooks that tests replace to
// make allocations fail or to look at a block's bytes as it is freed.
#pragma once

#include <cstddef>

namespace tool::heap {

struct hooks {
  void* (*allocate)(size_t bytes);       // null on failure
  void (*release)(void* p, size_t bytes);  // `bytes` is the size given to `allocate`
};

// A block of `bytes` bytes, or null when the allocation fails (also for absurd sizes).
void* allocate(size_t bytes) noexcept;
// Frees a block from `allocate`; null is accepted and ignored.
void release(void* p, size_t bytes) noexcept;

// Installs `h` and returns the hooks it replaces. Not synchronised: set before other threads run.
hooks set_hooks(hooks h) noexcept;
hooks default_hooks() noexcept;

}  // namespace tool::heap
