// html::node_pool: the storage of document nodes. Nodes of up to max_pooled bytes come from 32 KiB
// slabs cut into equal slots, one slab list per 16-byte size class, so that building a tree costs
// no malloc per node and a tree's nodes lie together in memory; a slab goes back to malloc when its
// last node is freed (one empty slab per class is kept for the next tree). Larger nodes, and every
// node under AddressSanitizer (so that it watches each one), are plain malloc blocks. Any thread
// may allocate and free.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace html::node_pool {

constexpr size_t max_pooled = 512;

// A block of `bytes` bytes (16-byte aligned); throws std::bad_alloc when memory runs out.
void* allocate(size_t bytes);
// Frees a block from allocate; `bytes` is the size it was allocated with.
void release(void* p, size_t bytes) noexcept;

struct usage {
  size_t slabs = 0;  // slabs held from malloc
  size_t live = 0;   // blocks handed out and not freed
};

// One set of slabs (the process keeps one for its nodes, alive to the end; tests make their own).
class slab_pool {
 public:
  static constexpr size_t granule = 16;
  static constexpr size_t classes = max_pooled / granule;
  static constexpr size_t slab_bytes = size_t(32) << 10;

  constexpr slab_pool() = default;
  slab_pool(const slab_pool&) = delete;
  slab_pool& operator=(const slab_pool&) = delete;

  // 0 < bytes <= max_pooled.
  void* allocate(size_t bytes);
  void release(void* p) noexcept;
  usage current_usage();
  // Frees the empty slabs kept for later allocations.
  void release_empty_slabs();

 private:
  struct slab;
  void link(slab* s);
  void unlink(slab* s);
  void lock();
  void unlock() { busy_.store(false, std::memory_order_release); }

  slab* open_[classes + 1] = {};  // by class: the slabs with room
  size_t slabs_ = 0;
  size_t live_ = 0;
  std::atomic<bool> busy_{false};
};

usage current_usage();

}  // namespace html::node_pool
