// html::node_pool: slabs of equal slots behind a spin lock (taken once per block made or freed,
// held for a few pointer moves only), and the process's pool of nodes.
#include "html/dom/node_pool.h"
#include "tool/address_sanitizer.h"

#include <cstdlib>
#include <new>
#include <type_traits>

#define HTML_NODE_POOL (!TOOL_ADDRESS_SANITIZER)

namespace html::node_pool {

namespace {

constexpr size_t header_bytes = 64;

struct free_slot {
  free_slot* next;
};

}  // namespace

// A slab starts with this header; its slots follow. The slab is aligned to its size, so a slot's
// address leads to its slab.
struct slab_pool::slab {
  slab* next;  // in the class's list of slabs with room
  slab* prev;
  free_slot* freed;
  uint32_t live;   // slots handed out and not freed
  uint32_t fresh;  // slots from here on were never handed out
  uint32_t cls;
  uint32_t capacity;

  bool has_room() const { return freed || fresh < capacity; }
};
static_assert(sizeof(free_slot) <= slab_pool::granule);

void slab_pool::lock() {
  while (busy_.exchange(true, std::memory_order_acquire))
    while (busy_.load(std::memory_order_relaxed)) {
    }
}

void slab_pool::link(slab* s) {
  slab*& head = open_[s->cls];
  s->prev = nullptr;
  s->next = head;
  if (head) head->prev = s;
  head = s;
}

void slab_pool::unlink(slab* s) {
  if (s->prev)
    s->prev->next = s->next;
  else
    open_[s->cls] = s->next;
  if (s->next) s->next->prev = s->prev;
  s->next = s->prev = nullptr;
}

void* slab_pool::allocate(size_t bytes) {
  static_assert(sizeof(slab) <= header_bytes);
  size_t c = (bytes + granule - 1) / granule;
  size_t slot = c * granule;
  lock();
  slab* s = open_[c];
  if (!s) {
    s = static_cast<slab*>(std::aligned_alloc(slab_bytes, slab_bytes));
    if (!s) {
      unlock();
      throw std::bad_alloc();
    }
    *s = slab{nullptr, nullptr, nullptr, 0, 0, uint32_t(c), uint32_t((slab_bytes - header_bytes) / slot)};
    link(s);
    ++slabs_;
  }
  void* p;
  if (free_slot* f = s->freed) {
    s->freed = f->next;
    p = f;
  } else {
    p = reinterpret_cast<char*>(s) + header_bytes + size_t(s->fresh++) * slot;
  }
  ++s->live;
  ++live_;
  if (!s->has_room()) unlink(s);
  unlock();
  return p;
}

void slab_pool::release(void* p) noexcept {
  auto* s = reinterpret_cast<slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(slab_bytes - 1));
  lock();
  bool was_full = !s->has_room();
  auto* f = static_cast<free_slot*>(p);
  f->next = s->freed;
  s->freed = f;
  --s->live;
  --live_;
  if (was_full) link(s);
  // An empty slab goes back to malloc unless it is the only one of its class with room.
  bool drop = s->live == 0 && (s->prev || s->next);
  if (drop) {
    unlink(s);
    --slabs_;
  }
  unlock();
  if (drop) std::free(s);
}

usage slab_pool::current_usage() {
  lock();
  usage u{slabs_, live_};
  unlock();
  return u;
}

void slab_pool::release_empty_slabs() {
  lock();
  for (slab*& head : open_) {
    for (slab* s = head; s;) {
      slab* next = s->next;
      if (s->live == 0) {
        unlink(s);
        std::free(s);
        --slabs_;
      }
      s = next;
    }
  }
  unlock();
}

namespace {
// Constant-initialised, with nothing to run at exit: nodes may be freed while the process shuts
// down.
constinit slab_pool nodes;
static_assert(std::is_trivially_destructible_v<slab_pool>);
}  // namespace

void* allocate(size_t bytes) {
  if (HTML_NODE_POOL && bytes && bytes <= max_pooled) return nodes.allocate(bytes);
  return ::operator new(bytes);
}

void release(void* p, size_t bytes) noexcept {
  if (!p) return;
  if (HTML_NODE_POOL && bytes && bytes <= max_pooled)
    nodes.release(p);
  else
    ::operator delete(p);
}

usage current_usage() { return nodes.current_usage(); }

}  // namespace html::node_pool
