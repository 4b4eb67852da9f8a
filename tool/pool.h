// Interning pools: each distinct item is stored once and named by its index, which stays valid
// until the pool is cleared. tool::pool holds items under its own lock; tool::handle_pool holds
// counted objects, shares equal ones, and is used on one thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "tool/array.h"
#include "tool/critical_section.h"
#include "tool/handle.h"
#include "tool/key_hash.h"
#include "tool/nocase_text.h"

namespace tool {

// Exact hash and equality: text by the ELF hash and unit equality, other items by their own.
template <typename T>
struct pool_traits {
  static uint32_t hash(const T& x) { return hash_key(x); }
  static bool equal(const T& a, const T& b) { return a == b; }
};

// Wide text without regard to case; the pool keeps the first spelling added.
template <typename T>
struct ustring_ignore_case {
  static uint32_t hash(const T& x) { return nocase_hash(nocase_detail::text_of(x)); }
  static bool equal(const T& a, const T& b) {
    return nocase_equal(nocase_detail::text_of(a), nocase_detail::text_of(b));
  }
};

namespace pool_detail {
struct entry {
  uint32_t hash;
  int32_t index;
};

// The fixed bucket array shared by both pools: {hash, index} pairs, never rehashed.
class buckets {
 public:
  explicit buckets(size_t n) : count(n ? n : 1), table(new array<entry>[count]) {}
  array<entry>& of(uint32_t h) { return table[h % count]; }
  size_t size() const { return count; }
  void clear() {
    for (size_t i = 0; i < count; ++i) table[i].clear();
  }

 private:
  size_t count;
  std::unique_ptr<array<entry>[]> table;
};
}  // namespace pool_detail

template <typename T, typename traits = pool_traits<T>>
class pool {
 public:
  explicit pool(size_t bucket_count = 36) : slots(bucket_count) {}
  pool(const pool&) = delete;
  pool& operator=(const pool&) = delete;
  virtual ~pool() = default;

  // The stored item equal to key, added when absent: equal keys yield the same stored item.
  T intern(const T& key) {
    critical_section::lock guard(lock);
    return items.at(find(key, true));
  }
  // Index of the equal item; when absent, -1, or the index of a new copy when creating. Takes
  // no lock: callers sharing the pool between threads lock around it (or use the locked forms).
  int find(const T& key, bool create) {
    uint32_t h = traits::hash(key);
    array<pool_detail::entry>& bucket = slots.of(h);
    for (const pool_detail::entry& e : bucket)
      if (e.hash == h && traits::equal(items.at(e.index), key)) return e.index;
    if (!create) return -1;
    return append_linked(items, key, [&](int index) { bucket.push(pool_detail::entry{h, index}); });
  }
  int find_locked(const T& key, bool create) {
    critical_section::lock guard(lock);
    return find(key, create);
  }
  // The item at index; out of range yields the shared empty item.
  const T& item(int index) const { return items.at(index); }
  T item_locked(int index) {
    critical_section::lock guard(lock);
    return items.at(index);
  }
  size_t size() const { return items.size(); }
  size_t bucket_count() const { return slots.size(); }
  critical_section& guard() { return lock; }

  void clear() {
    critical_section::lock guard(lock);
    slots.clear();
    items.clear();
  }

 private:
  pool_detail::buckets slots;
  array<T> items;
  critical_section lock;
};

// A pool of counted objects; T supplies hash() and equals(const T&). Interning an object no
// pooled one equals stores a copy made by T's copy constructor.
template <typename T>
class handle_pool {
 public:
  explicit handle_pool(size_t bucket_count = 32) : slots(bucket_count) {}
  handle_pool(const handle_pool&) = delete;
  handle_pool& operator=(const handle_pool&) = delete;
  virtual ~handle_pool() = default;

  int intern(const T& object) {
    uint32_t h = uint32_t(object.hash());
    array<pool_detail::entry>& bucket = slots.of(h);
    for (const pool_detail::entry& e : bucket) {
      const handle<T>& held = items.at(e.index);
      if (e.hash == h && held && held->equals(object)) return e.index;
    }
    return append_linked(items, handle<T>(new T(object)),
                         [&](int index) { bucket.push(pool_detail::entry{h, index}); });
  }
  // As intern, but a new object enters the pool itself (the pool takes a reference), not a copy.
  int intern_shared(T* object) {
    uint32_t h = uint32_t(object->hash());
    array<pool_detail::entry>& bucket = slots.of(h);
    for (const pool_detail::entry& e : bucket) {
      const handle<T>& held = items.at(e.index);
      if (e.hash == h && held && held->equals(*object)) return e.index;
    }
    return append_linked(items, handle<T>(object), [&](int index) { bucket.push(pool_detail::entry{h, index}); });
  }
  // The handle at index; a shared null handle when out of range.
  const handle<T>& item(int index) const { return items.at(index); }
  size_t size() const { return items.size(); }

  // Releases every pooled object.
  void clear() {
    slots.clear();
    items.clear();
  }

 private:
  pool_detail::buckets slots;
  array<handle<T>> items;
};

}  // namespace tool
