// The node pool's slabs: distinct aligned blocks per size class, reuse of freed blocks, slabs
// returned when they empty (one kept per class), and concurrent use.
#include "html/dom/node_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

using html::node_pool::slab_pool;

struct pool_fixture : ::testing::Test {
  slab_pool pool;
  ~pool_fixture() override { pool.release_empty_slabs(); }
};

TEST_F(pool_fixture, blocks_are_distinct_aligned_and_fill_several_slabs) {
  constexpr size_t size = 344;
  constexpr size_t count = 1000;  // about eleven slabs of 352-byte slots
  std::vector<char*> blocks;
  for (size_t i = 0; i < count; ++i) {
    auto* p = static_cast<char*>(pool.allocate(size));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    std::memset(p, int(i & 0xFF), size);
    blocks.push_back(p);
  }
  // No two blocks overlap and every block kept its bytes.
  std::vector<char*> sorted = blocks;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 1; i < sorted.size(); ++i) EXPECT_GE(sorted[i] - sorted[i - 1], ptrdiff_t(size));
  for (size_t i = 0; i < count; ++i) EXPECT_EQ(blocks[i][size - 1], char(i & 0xFF)) << i;

  html::node_pool::usage u = pool.current_usage();
  EXPECT_EQ(u.live, count);
  EXPECT_GE(u.slabs, count * 352 / slab_pool::slab_bytes + 1);

  for (char* p : blocks) pool.release(p);
  u = pool.current_usage();
  EXPECT_EQ(u.live, 0u);
  EXPECT_EQ(u.slabs, 1u);  // the last empty slab is kept
  pool.release_empty_slabs();
  EXPECT_EQ(pool.current_usage().slabs, 0u);
}

TEST_F(pool_fixture, freed_block_is_reused_and_full_slab_takes_blocks_again) {
  // Fill one slab exactly: its capacity is reached when a second slab appears.
  std::vector<void*> first;
  first.push_back(pool.allocate(96));
  while (pool.current_usage().slabs == 1) first.push_back(pool.allocate(96));
  void* in_second = first.back();
  first.pop_back();

  void* freed = first[first.size() / 2];
  pool.release(freed);  // the full slab has room again
  pool.release(in_second);
  EXPECT_EQ(pool.current_usage().slabs, 1u);  // the emptied second slab went back
  EXPECT_EQ(pool.allocate(96), freed);
  for (void* p : first) pool.release(p);
  EXPECT_EQ(pool.current_usage().live, 0u);
}

TEST_F(pool_fixture, size_classes_keep_separate_slabs) {
  void* small = pool.allocate(1);
  void* mid = pool.allocate(100);  // class of 112
  void* big = pool.allocate(html::node_pool::max_pooled);
  EXPECT_EQ(pool.current_usage().slabs, 3u);
  std::memset(big, 0x5A, html::node_pool::max_pooled);
  pool.release(mid);
  void* again = pool.allocate(112);
  EXPECT_EQ(again, mid);
  for (void* p : {small, again, big}) pool.release(p);
  EXPECT_EQ(pool.current_usage().live, 0u);
}

TEST_F(pool_fixture, threads_allocate_and_free_at_once) {
  constexpr int threads = 4, rounds = 20000;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([this, t] {
      std::vector<uint32_t*> mine;
      for (int i = 0; i < rounds; ++i) {
        auto* p = static_cast<uint32_t*>(pool.allocate(48 + 16 * size_t(t % 2)));
        *p = uint32_t(t * rounds + i);
        mine.push_back(p);
        if (i % 3 == 2) {  // free some blocks early, out of order
          uint32_t* q = mine[mine.size() / 2];
          EXPECT_LT(*q, uint32_t((t + 1) * rounds));
          EXPECT_GE(*q, uint32_t(t * rounds));
          pool.release(q);
          mine.erase(mine.begin() + ptrdiff_t(mine.size() / 2));
        }
      }
      std::set<uint32_t*> distinct(mine.begin(), mine.end());
      EXPECT_EQ(distinct.size(), mine.size());
      for (uint32_t* p : mine) pool.release(p);
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(pool.current_usage().live, 0u);
}

}  // namespace
