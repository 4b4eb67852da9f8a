// The per-thread block cache of the counted-block heap: reuse by size class, blocks of other
// allocators never handed out beyond their room, releases on other threads, the drain at exit.
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#include "tool/heap.h"

namespace {

using namespace tool;

// Installs the caching hooks for the test's duration (under AddressSanitizer they are not the
// default, but they behave the same when installed).
struct caching_heap {
  heap::hooks old = heap::set_hooks(heap::caching_hooks());
  caching_heap() = default;
  caching_heap(const caching_heap&) = delete;
  caching_heap& operator=(const caching_heap&) = delete;
  ~caching_heap() { heap::set_hooks(old); }
};

TEST(HeapCache, FreedBlocksServeTheNextRequestsOfTheirClass) {
  caching_heap cached;
  void* a = heap::allocate(40);
  ASSERT_NE(a, nullptr);
  EXPECT_GE(malloc_usable_size(a), 48u);  // the whole class is usable
  std::memset(a, 0xAB, 48);
  heap::release(a, 40);
  EXPECT_EQ(heap::allocate(48), a);  // same class (33..48 bytes)
  heap::release(a, 48);
  void* b = heap::allocate(64);  // another class
  EXPECT_NE(b, a);
  EXPECT_GE(malloc_usable_size(b), 64u);
  heap::release(b, 64);
  EXPECT_EQ(heap::allocate(33), a);
  heap::release(a, 33);

  // Sizes beyond the classes, and zero, go to malloc and free.
  void* big = heap::allocate(4000);
  ASSERT_NE(big, nullptr);
  std::memset(big, 1, 4000);
  heap::release(big, 4000);
  heap::release(heap::allocate(0), 0);
}

TEST(HeapCache, ForeignBlocksAreFiledByTheRoomTheyHave) {
  caching_heap cached;
  // A block that malloc made for 17 bytes holds less than a 48-byte request: it must not serve one.
  void* small = std::malloc(17);
  size_t room = malloc_usable_size(small);
  heap::release(small, 17);
  void* p = heap::allocate(48);
  EXPECT_TRUE(room >= 48 || p != small);
  std::memset(p, 0xCD, 48);
  heap::release(p, 48);
  void* q = heap::allocate(room / 16 * 16);
  EXPECT_GE(malloc_usable_size(q), room / 16 * 16);
  heap::release(q, room / 16 * 16);
}

TEST(HeapCache, BlocksMoveBetweenThreadsAndThreadsDrainOnExit) {
  caching_heap cached;
  void* mine[64];
  for (void*& p : mine) {
    p = heap::allocate(100);
    std::memset(p, 7, 100);
  }
  // Another thread releases them into its own cache, reuses some, and frees the rest at its exit
  // (the leak checker of the sanitizer build would report blocks left behind).
  std::thread other([&] {
    for (void* p : mine) heap::release(p, 100);
    void* again = heap::allocate(100);
    bool reused = false;
    for (void* p : mine) reused |= p == again;
    EXPECT_TRUE(reused);
    heap::release(again, 100);
  });
  other.join();
  void* fresh = heap::allocate(100);
  ASSERT_NE(fresh, nullptr);
  std::memset(fresh, 9, 100);
  heap::release(fresh, 100);
}

}  // namespace
