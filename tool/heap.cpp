// Counted-block allocation over malloc, with replaceable hooks. The default hooks keep a per-thread
// cache of freed small blocks by size class, so that building and freeing many small strings,
// arrays and maps does not go through malloc and free each time. Cached blocks are ordinary malloc
// blocks: any hook pair that frees with free() may release them, and a block allocated on one
// thread may be released on another. Under AddressSanitizer the default hooks leave the cache out,
// so that every block is a separate malloc the sanitizer watches.
#include "tool/heap.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TOOL_HEAP_CACHE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOOL_HEAP_CACHE 0
#endif
#endif
#ifndef TOOL_HEAP_CACHE
#define TOOL_HEAP_CACHE 1
#endif

namespace tool::heap {

namespace {

// Size classes of 16 bytes up to 512 bytes; a thread keeps at most 4 MiB of freed blocks.
constexpr size_t granule = 16;
constexpr size_t classes = 32;
constexpr size_t max_cached_bytes = size_t(4) << 20;

struct free_block {
  free_block* next;
};

// Plain data, zero-initialised per thread: reading it needs no initialisation check.
struct block_cache {
  free_block* heads[classes + 1];
  size_t cached_bytes;
  bool registered;  // the drain at thread exit is set up
  bool closed;      // the thread is exiting: blocks go straight to malloc and free
};
thread_local block_cache cache;

void drain() {
  for (size_t c = 1; c <= classes; ++c)
    while (free_block* b = cache.heads[c]) {
      cache.heads[c] = b->next;
      std::free(b);
    }
  cache.cached_bytes = 0;
}

// Frees the thread's cached blocks when it exits; later releases on the thread go to free().
struct cache_drain {
  ~cache_drain() {
    cache.closed = true;
    drain();
  }
};

void* cached_allocate(size_t bytes) {
  size_t c = (bytes + granule - 1) / granule;
  if (c - 1 >= classes) return std::malloc(bytes);  // 0 bytes wraps to a huge class
  if (free_block* b = cache.heads[c]) {
    cache.heads[c] = b->next;
    cache.cached_bytes -= c * granule;
    return b;
  }
  return std::malloc(c * granule);
}

// Set once other hooks have been installed: blocks they allocated may come back here.
bool foreign_blocks = false;

void cached_release(void* p, size_t bytes) {
  // A block of ours is filed under the class it was allocated for. Once blocks of other hooks may
  // come back, each is filed by the room malloc gave it, so that it is never handed out for more
  // than it holds.
  size_t c = foreign_blocks ? malloc_usable_size(p) / granule : (bytes + granule - 1) / granule;
  if (!c || c > classes || cache.closed || cache.cached_bytes + c * granule > max_cached_bytes)
    return std::free(p);
  if (!cache.registered) {
    cache.registered = true;
    static thread_local cache_drain drainer;
    (void)drainer;
  }
  auto* b = static_cast<free_block*>(p);
  b->next = cache.heads[c];
  cache.heads[c] = b;
  cache.cached_bytes += c * granule;
}

constexpr hooks caching{&cached_allocate, &cached_release};
#if TOOL_HEAP_CACHE
constexpr hooks standard = caching;
#else
void* malloc_allocate(size_t bytes) { return std::malloc(bytes); }
void malloc_release(void* p, size_t) { std::free(p); }
constexpr hooks standard{&malloc_allocate, &malloc_release};
#endif

hooks current = standard;

}  // namespace

void* allocate(size_t bytes) noexcept { return current.allocate(bytes); }

void release(void* p, size_t bytes) noexcept {
  if (p) current.release(p, bytes);
}

hooks set_hooks(hooks h) noexcept {
  foreign_blocks = true;
  hooks old = current;
  current = h;
  return old;
}

hooks default_hooks() noexcept { return standard; }
hooks caching_hooks() noexcept { return caching; }

}  // namespace tool::heap
