// Counted-block allocation over malloc, with replaceable hooks. The default hooks keep a per-thread
// cache of freed small blocks by size class, so that building and freeing many small strings,
// arrays and maps does not go through malloc and free each time. Cached blocks are ordinary malloc
// blocks: any hook pair that frees with free() may release them, and a block allocated on one
// thread may be released on another. Under AddressSanitizer the default hooks leave the cache out,
// so that every block is a separate malloc the sanitizer watches.
#include "tool/heap.h"
#include "tool/address_sanitizer.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>

#define TOOL_HEAP_CACHE (!TOOL_ADDRESS_SANITIZER)

namespace tool::heap {

constinit thread_local cache_detail::block_cache cache_detail::cache{};
bool cache_detail::inline_ok = TOOL_HEAP_CACHE != 0;

namespace {

using namespace cache_detail;

void drain() {
  for (size_t c = 1; c <= classes; ++c)
    while (free_block* b = cache.heads[c]) {
      cache.heads[c] = b->next;
      std::free(b);
    }
  cache.room = 0;
}

// Frees the thread's cached blocks when it exits; later releases on the thread go to free().
struct cache_drain {
  ~cache_drain() {
    cache.state = cache_closed;
    drain();
  }
};

void* cached_allocate(size_t bytes) {
  size_t c = class_of(bytes);
  if (c - 1 >= classes) return std::malloc(bytes);  // 0 bytes wraps to a huge class
  if (free_block* b = cache.heads[c]) {
    cache.heads[c] = b->next;
    cache.room += c * granule;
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
  size_t c = foreign_blocks ? malloc_usable_size(p) / granule : class_of(bytes);
  if (!c || c > classes || cache.state == cache_closed) return std::free(p);
  if (cache.state == cache_unused) {
    cache.state = cache_open;
    cache.room = max_cached_bytes;
    static thread_local cache_drain drainer;
    (void)drainer;
  }
  if (cache.room < c * granule) return std::free(p);
  auto* b = static_cast<free_block*>(p);
  b->next = cache.heads[c];
  cache.heads[c] = b;
  cache.room -= c * granule;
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

void* allocate_hooked(size_t bytes) noexcept { return current.allocate(bytes); }

void release_hooked(void* p, size_t bytes) noexcept {
  if (p) current.release(p, bytes);
}

hooks set_hooks(hooks h) noexcept {
  foreign_blocks = true;
  cache_detail::inline_ok = false;
  hooks old = current;
  current = h;
  return old;
}

hooks default_hooks() noexcept { return standard; }
hooks caching_hooks() noexcept { return caching; }

}  // namespace tool::heap
