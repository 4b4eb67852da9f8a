// tool::array<T>: a counted dynamic array. Copies share one block and write it in place; only a
// growth beyond the capacity moves the growing holder to a new block, leaving the old items to the
// other holders. Reading out of range gives a shared empty element.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "tool/heap.h"
#include "tool/slice.h"

namespace tool {

// Types whose objects may move to another address by a plain copy of their bytes, the old place
// then holding nothing to destroy: the trivially copyable ones, and those that say so (counted
// handles).
template <typename T>
struct relocatable : std::is_trivially_copyable<T> {};

namespace detail {
struct array_header {
  std::atomic<int32_t> refcount;
  uint64_t size;
  uint64_t capacity;
};
}  // namespace detail

template <typename T>
class array {
  static_assert(alignof(T) <= alignof(std::max_align_t), "array items are over-aligned");
  static constexpr bool trivial = std::is_trivially_copyable_v<T>;
  static constexpr size_t items_offset =
      (sizeof(detail::array_header) + alignof(T) - 1) / alignof(T) * alignof(T);

 public:
  array() = default;
  array(const array& o) : blk(o.blk) { add_ref(blk); }
  array(array&& o) noexcept : blk(o.blk) { o.blk = nullptr; }
  array(const T* p, size_t n) { append(p, n); }
  explicit array(slice<T> s) { append(s.start, s.length); }
  array(std::initializer_list<T> l) { append(l.begin(), l.size()); }
  ~array() { release(blk); }

  // Copy assignment shares the other's block; assigning the block already held changes nothing.
  array& operator=(const array& o) {
    if (blk != o.blk) {
      add_ref(o.blk);
      release(blk);
      blk = o.blk;
    }
    return *this;
  }
  array& operator=(array&& o) noexcept {
    if (this != &o) {
      release(blk);
      blk = o.blk;
      o.blk = nullptr;
    }
    return *this;
  }

  size_t size() const { return blk ? size_t(blk->size) : 0; }
  size_t length() const { return size(); }
  size_t capacity() const { return blk ? size_t(blk->capacity) : 0; }
  bool is_empty() const { return size() == 0; }
  explicit operator bool() const { return size() != 0; }
  // Holders of this array's block (0 when none): iterating code keeps a copy to pin the block.
  int32_t holders() const { return blk ? blk->refcount.load(std::memory_order_relaxed) : 0; }

  // Sets the size: negative counts as 0; new items are default-constructed (zero for plain
  // types), removed items destroyed. Throws std::bad_alloc when the growth cannot be allocated,
  // leaving the array unchanged.
  void size(ptrdiff_t n) {
    if (!try_size(n)) throw std::bad_alloc();
  }
  // As size(n), but answers false instead of throwing when the allocation fails.
  bool try_size(ptrdiff_t n) {
    size_t un = n < 0 ? 0 : size_t(n);
    size_t old = size();
    if (un == old) return true;
    if (un < old) {
      destroy(items() + un, old - un);
      blk->size = un;
      return true;
    }
    if (un > capacity() && !move_to(grown_capacity(un))) return false;
    construct(items() + old, un - old);
    blk->size = un;
    return true;
  }

  // Makes room for n items without changing the size.
  void reserve(size_t n) {
    if (n > capacity() && !move_to(n)) throw std::bad_alloc();
  }

  // Cuts the size to n (no more than the size) without destroying the items beyond: for items
  // whose bytes the caller has moved elsewhere.
  void drop_moved_tail(size_t n) {
    if (n < size()) blk->size = n;
  }

  // Grows the size by n without constructing the new items and answers the first of them: the
  // caller moves their bytes in (or constructs them) before anything reads them.
  T* append_moved(size_t n) {
    size_t old = size();
    if (!n) return head() ? items() + old : nullptr;
    if (n > SIZE_MAX - old || !room_for(old + n)) throw std::bad_alloc();
    blk->size = old + n;
    return items() + old;
  }

  // Releases this holder's block; other holders keep it.
  void clear() {
    release(blk);
    blk = nullptr;
  }

  // As clear(), for a holder that dismantles its items itself: when this is the block's only
  // holder, `drop(items, n)` gets the items in place of their destructors (it must leave nothing
  // behind that needs one) and the block is freed; a shared block is released as by clear().
  template <typename Drop>
  void clear_dropping(Drop&& drop) {
    header* b = blk;
    blk = nullptr;
    if (!b) return;
    if (b->refcount.load(std::memory_order_acquire) != 1) return release(b);
    drop(reinterpret_cast<T*>(reinterpret_cast<char*>(b) + items_offset), size_t(b->size));
    size_t bytes = items_offset + size_t(b->capacity) * sizeof(T);
    b->~header();
    heap::release(b, bytes);
  }

  // Appends an item (which may be one of this array's own) and answers its index.
  size_t push(const T& item) {
    size_t i = size();
    array pin;
    if (i == capacity() && inside(&item)) pin = *this;  // the item lives in the block we leave
    if (!room_for(i + 1)) throw std::bad_alloc();
    new (items() + i) T(item);
    blk->size = i + 1;
    return i;
  }
  size_t push(T&& item) {
    if (inside(&item)) return push(static_cast<const T&>(item));
    size_t i = size();
    if (!room_for(i + 1)) throw std::bad_alloc();
    new (items() + i) T(std::move(item));
    blk->size = i + 1;
    return i;
  }

  // Appends n items copied from p (which may point into this array).
  void append(const T* p, size_t n) {
    if (!n) return;
    size_t old = size();
    if (n > SIZE_MAX - old) throw std::bad_alloc();
    array pin;
    if (old + n > capacity() && inside(p)) pin = *this;
    if (!room_for(old + n)) throw std::bad_alloc();
    T* dst = items() + old;
    if constexpr (trivial)
      std::memmove(static_cast<void*>(dst), p, n * sizeof(T));
    else
      for (size_t k = 0; k < n; ++k) new (dst + k) T(p[k]);
    blk->size = old + n;
  }
  void append(slice<T> s) { append(s.start, s.length); }
  void append(const array& o) {
    array pin(o);  // o may be this array
    append(pin.head(), pin.size());
  }

  // Inserts an item at index i (clamped to the size).
  void insert(size_t i, const T& item) {
    size_t n = size();
    if (i > n) i = n;
    T copy(item);
    push(std::move(copy));
    T* p = items();
    for (size_t k = n; k > i; --k) std::swap(p[k], p[k - 1]);
  }

  // Inserts a unit at index i, or appends it when i is at or past the end; answers its index.
  size_t insert_char(size_t i, const T& unit) {
    if (i >= size()) return push(unit);
    insert(i, unit);
    return i;
  }

  // Sets the size of an integer array; new items are -1.
  void size_fill(size_t n) requires std::is_integral_v<T> {
    size_t old = size();
    size(ptrdiff_t(n));
    for (size_t k = old; k < n; ++k) items()[k] = T(-1);
  }

  // The name the handle arrays of the tokenizer's drivers use for assign.
  void assign_array(const array& other) { assign(other); }

  // Removes the item at index i; an index out of range does nothing.
  void remove(size_t i) {
    size_t n = size();
    if (i >= n) return;
    T* p = items();
    if constexpr (relocatable<T>::value && !std::is_trivially_copyable_v<T>) {
      // The later items slide down as bytes; the removed one is released once the array is whole.
      T gone(std::move(p[i]));
      p[i].~T();
      std::memmove(static_cast<void*>(p + i), static_cast<const void*>(p + i + 1), (n - i - 1) * sizeof(T));
      blk->size = n - 1;
      return;
    }
    for (size_t k = i; k + 1 < n; ++k) p[k] = std::move(p[k + 1]);
    destroy(p + n - 1, 1);
    blk->size = n - 1;
  }

  // Removes and answers the last item; an empty array answers a default item.
  T pop() {
    size_t n = size();
    if (!n) return T();
    T r(std::move(items()[n - 1]));
    destroy(items() + n - 1, 1);
    blk->size = n - 1;
    return r;
  }

  // Moves the first item out and shifts the others down by one; an empty array answers a default
  // item.
  T take_first() {
    if (!size()) return T();
    T r(std::move(items()[0]));
    remove(0);
    return r;
  }

  // Copies the other's items into this array's block: sizes to the other's size and copies over.
  void assign(const array& o) {
    if (blk == o.blk) return;
    array pin(o);
    size_t n = pin.size();
    if (!n) {
      if (blk) try_size(0);
      return;
    }
    if (!room_for(n)) throw std::bad_alloc();  // grows first: a failure leaves us unchanged
    T* p = items();
    const T* s = pin.items();
    size_t old = size();
    size_t common = old < n ? old : n;
    for (size_t k = 0; k < common; ++k) p[k] = s[k];
    for (size_t k = common; k < n; ++k) new (p + k) T(s[k]);
    if (old > n) destroy(p + n, old - n);
    blk->size = n;
  }

  // The same from a slice, which may lie inside this array (it is copied first).
  void assign(slice<T> s) {
    array copy(s);
    assign(copy);
  }

  // Reading: an index below 0 or at or beyond the size gives the shared empty element.
  const T& at(ptrdiff_t i) const {
    if (i < 0 || size_t(i) >= size()) return empty_element();
    return items()[i];
  }
  // Writing goes straight to the item; callers keep the index in range.
  T& operator[](size_t i) {
    assert(i < size());
    return items()[i];
  }
  const T& operator[](size_t i) const { return at(ptrdiff_t(i)); }

  T& first() { return (*this)[0]; }
  T& last() { return (*this)[size() - 1]; }
  const T& first() const { return at(0); }
  const T& last() const { return at(ptrdiff_t(size()) - 1); }

  // The items (null when the array never held a block).
  T* head() { return blk ? items() : nullptr; }
  const T* head() const { return blk ? items() : nullptr; }
  T* begin() { return head(); }
  T* end() { return head() + size(); }
  const T* begin() const { return head(); }
  const T* end() const { return head() + size(); }
  slice<T> as_slice() const { return slice<T>(head(), size()); }
  operator slice<T>() const { return as_slice(); }

  // Index of the first item equal to x, or -1.
  ptrdiff_t index_of(const T& x) const {
    for (size_t k = 0, n = size(); k < n; ++k)
      if (items()[k] == x) return ptrdiff_t(k);
    return -1;
  }

  bool operator==(const array& o) const {
    if (blk == o.blk) return true;
    size_t n = size();
    if (n != o.size()) return false;
    for (size_t k = 0; k < n; ++k)
      if (!(items()[k] == o.items()[k])) return false;
    return true;
  }

  // The element that out-of-range reads give: built on first use, destroyed at exit.
  static const T& empty_element() {
    static const T e{};
    return e;
  }

  void swap(array& o) noexcept { std::swap(blk, o.blk); }

  // ---- Raw block access for holders that keep the block pointer in a plain word (the value
  // variant). A null block is the array that never held items.
  void* get_block() const { return blk; }
  // An array sharing the block (adding a reference).
  static array of_block(void* b) {
    array a;
    a.blk = static_cast<header*>(b);
    add_ref(a.blk);
    return a;
  }
  static void add_ref_block(void* b) { add_ref(static_cast<header*>(b)); }
  static void release_block(void* b) { release(static_cast<header*>(b)); }

 private:
  using header = detail::array_header;
  header* blk = nullptr;

  T* items() const {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(blk) + items_offset);
  }
  bool inside(const void* p) const {
    if (!blk) return false;
    auto* b = static_cast<const char*>(static_cast<const void*>(items()));
    auto* q = static_cast<const char*>(p);
    return q >= b && q < b + blk->capacity * sizeof(T);
  }

  size_t grown_capacity(size_t n) const {
    size_t cap = capacity();
    if (cap == 0) return n < 4 ? 4 : n;
    size_t half_again = cap > SIZE_MAX / 3 ? SIZE_MAX : cap * 3 / 2;
    return half_again > n ? half_again : n;
  }
  bool room_for(size_t n) { return n <= capacity() || move_to(grown_capacity(n)); }

  static void add_ref(header* b) {
    if (b) b->refcount.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(header* b) {
    if (!b) return;
    // The only holder needs no locked decrement: no other thread can reach the block.
    if (b->refcount.load(std::memory_order_acquire) != 1 &&
        b->refcount.fetch_sub(1, std::memory_order_acq_rel) != 1)
      return;
    destroy(reinterpret_cast<T*>(reinterpret_cast<char*>(b) + items_offset), size_t(b->size));
    b->size = 0;
    size_t bytes = items_offset + size_t(b->capacity) * sizeof(T);
    b->~header();
    heap::release(b, bytes);
  }

  // Moves this holder to a new block of the given capacity; false (nothing changed) when the
  // block cannot be allocated.
  bool move_to(size_t cap) {
    if (cap > (SIZE_MAX - items_offset) / sizeof(T)) return false;
    void* mem = heap::allocate(items_offset + cap * sizeof(T));
    if (!mem) return false;
    auto* nb = new (mem) header{{1}, 0, cap};
    T* dst = reinterpret_cast<T*>(static_cast<char*>(mem) + items_offset);
    size_t n = size();
    if (n) {
      T* src = items();
      bool unique = blk->refcount.load(std::memory_order_acquire) == 1;
      if constexpr (trivial) {
        std::memcpy(static_cast<void*>(dst), src, n * sizeof(T));
      } else if (unique) {
        for (size_t k = 0; k < n; ++k) new (dst + k) T(std::move(src[k]));
      } else {
        for (size_t k = 0; k < n; ++k) new (dst + k) T(src[k]);
      }
      nb->size = n;
    }
    release(blk);
    blk = nb;
    return true;
  }

  static void construct(T* p, size_t n) {
    if constexpr (std::is_trivially_default_constructible_v<T> && trivial)
      std::memset(static_cast<void*>(p), 0, n * sizeof(T));
    else
      for (size_t k = 0; k < n; ++k) new (p + k) T();
  }
  static void destroy(T* p, size_t n) {
    if constexpr (!std::is_trivially_destructible_v<T>)
      for (size_t k = 0; k < n; ++k) p[k].~T();
  }
};

// Appends an item and links its index elsewhere (a bucket entry); when linking throws, the item
// is taken back, so both stay as they were.
template <typename T, typename Link>
int append_linked(array<T>& items, T item, Link&& link) {
  int index = int(items.size());
  items.push(std::move(item));
  try {
    link(index);
  } catch (...) {
    items.pop();
    throw;
  }
  return index;
}

}  // namespace tool
