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

// Installs `h` and returns the hooks it replaces. Not synchronised: set before other threads run.
hooks set_hooks(hooks h) noexcept;
hooks default_hooks() noexcept;
// Hooks that keep each thread's freed small blocks for its next allocations of their size (the
// default hooks, except under AddressSanitizer, where every block goes to malloc and free).
hooks caching_hooks() noexcept;

// The per-thread cache of freed small blocks behind the caching hooks. Its common steps (a cached
// block handed out, a freed block filed) are inline below; everything else goes through the hooks.
namespace cache_detail {

// Size classes of 16 bytes up to 512 bytes; a thread keeps at most 4 MiB of freed blocks.
constexpr size_t granule = 16;
constexpr size_t classes = 32;
constexpr size_t max_cached_bytes = size_t(4) << 20;

struct free_block {
  free_block* next;
};

enum : unsigned char { cache_unused = 0, cache_open = 1, cache_closed = 2 };

// Plain data, zero-initialised per thread: reading it needs no initialisation check.
struct block_cache {
  free_block* heads[classes + 1];
  // Bytes the cache may still take: max_cached_bytes less the bytes cached while it is open, 0
  // before and after (so that filing a block needs one comparison).
  size_t room;
  // cache_open once the drain at thread exit is set up; cache_closed while the thread exits, when
  // blocks go straight to malloc and free.
  unsigned char state;
};
extern constinit thread_local block_cache cache;

// True while the caching hooks are installed and no other hooks ever were: every block that comes
// back is then one of the cache's own, filed by the size it was allocated for.
extern bool inline_ok;

// The size class of a block of `bytes` bytes, 1 to `classes`; 0 bytes and large sizes give a
// class outside that range.
inline size_t class_of(size_t bytes) { return (bytes + granule - 1) / granule; }

}  // namespace cache_detail

// Through the installed hooks.
void* allocate_hooked(size_t bytes) noexcept;
void release_hooked(void* p, size_t bytes) noexcept;

// A block of `bytes` bytes, or null when the allocation fails (also for absurd sizes).
inline void* allocate(size_t bytes) noexcept {
  using namespace cache_detail;
  size_t c = class_of(bytes);
  if (inline_ok && c - 1 < classes) {
    block_cache& k = cache;
    if (free_block* b = k.heads[c]) {
      k.heads[c] = b->next;
      k.room += c * granule;
      return b;
    }
  }
  return allocate_hooked(bytes);
}

// Frees a block from `allocate`; null is accepted and ignored.
inline void release(void* p, size_t bytes) noexcept {
  using namespace cache_detail;
  size_t c = class_of(bytes);
  block_cache& k = cache;
  if (inline_ok && p && c - 1 < classes && k.room >= c * granule) {
    auto* b = static_cast<free_block*>(p);
    b->next = k.heads[c];
    k.heads[c] = b;
    k.room -= c * granule;
    return;
  }
  release_hooked(p, bytes);
}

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
