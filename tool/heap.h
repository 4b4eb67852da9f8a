// Allocation of the counted blocks behind strings, arrays and maps, through hooks that tests replace to
// make allocations fail or to look at a block's bytes as it is freed.
#pragma once

#include <cstddef>
#include <new>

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
// Hooks that keep each thread's freed small blocks for its next allocations of their size (the
// default hooks, except under AddressSanitizer, where every block goes to malloc and free).
hooks caching_hooks() noexcept;

// A base that allocates the objects of a class from this heap (the counted stores of arrays and
// maps): they take the same per-thread block cache as the blocks they hold.
struct block_allocated {
  static void* operator new(size_t bytes) {
    void* p = allocate(bytes);
    if (!p) throw std::bad_alloc();
    return p;
  }
  static void operator delete(void* p, size_t bytes) noexcept { release(p, bytes); }
};

}  // namespace tool::heap
