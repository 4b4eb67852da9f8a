// tool::string_t<T, T_other>: reference-counted, copy-on-write text. A string is one pointer to a
// block {count, capacity, length, characters, NUL}; copies share the block and every writing
// operation first makes its string the block's only holder. tool::wstring holds UTF-16 text,
// tool::string 8-bit text. A block marked secure has its characters zero-filled when its last
// holder releases it, whoever that holder is.
#pragma once

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string.h>
#include <new>
#include <type_traits>

#include "tool/heap.h"
#include "tool/secure_wipe.h"
#include "tool/slice.h"

namespace tool {

template <typename T>
struct string_block {
  static constexpr uint32_t secure = 1;  // zero-fill the characters on the last release

  std::atomic<int32_t> refs;
  std::atomic<uint32_t> flags;  // lives in the padding between the count and the capacity
  uint64_t capacity;            // characters that fit, the terminating NUL not counted
  uint64_t length;

  T* chars() { return reinterpret_cast<T*>(reinterpret_cast<char*>(this) + sizeof(string_block)); }
  const T* chars() const {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + sizeof(string_block));
  }
  static size_t bytes_for(uint64_t capacity) {
    return sizeof(string_block) + size_t(capacity + 1) * sizeof(T);
  }
  static constexpr uint64_t max_capacity = (SIZE_MAX - sizeof(string_block)) / sizeof(T) / 2;

  // A block with count 1 and an empty text; null when the allocation fails.
  static string_block* allocate(uint64_t capacity) noexcept {
    if (capacity > max_capacity) return nullptr;
    void* p = heap::allocate(bytes_for(capacity));
    if (!p) return nullptr;
    auto* b = new (p) string_block{{1}, {0}, capacity, 0};
    b->chars()[0] = T(0);
    return b;
  }

  bool is_secure() const { return flags.load(std::memory_order_relaxed) & secure; }
};

static_assert(sizeof(string_block<char>) == 24);

// The shared empty block of one character type: count 1, capacity 0, length 0, a NUL. It is
// constant-initialised into read-only storage, never counted and never freed.
template <typename T>
struct string_empty_block {
  string_block<T> head;
  T nul;
};
template <typename T>
inline constinit const string_empty_block<T> string_empty{{{1}, {0}, 0, 0}, T(0)};

template <typename T, typename T_other>
class string_t {
 public:
  using char_type = T;
  using block = string_block<T>;

  string_t() noexcept : b_(empty_block()) {}
  string_t(const T* z) : string_t(slice<T>(z)) {}
  string_t(const T* p, size_t n) : string_t(slice<T>(p, n)) {}
  string_t(slice<T> s) : b_(empty_block()) { copy_in(s); }
  // `n` copies of `c`.
  explicit string_t(T c, size_t n = 1) : b_(empty_block()) {
    if (n && set_new_block(n, n)) std::fill_n(b_->chars(), n, c);
  }
  // Text of the other character type through the ANSI code page (UTF-8).
  string_t(slice<T_other> s);
  string_t(const T_other* z) : string_t(slice<T_other>(z)) {}

  string_t(const string_t& o) noexcept : b_(o.b_) { add_ref(b_); }
  string_t(string_t&& o) noexcept : b_(o.b_) { o.b_ = empty_block(); }
  ~string_t() { release(b_); }

  string_t& operator=(const string_t& o) noexcept {
    if (b_ != o.b_) {
      add_ref(o.b_);
      release(b_);
      b_ = o.b_;
    }
    return *this;
  }
  string_t& operator=(string_t&& o) noexcept {
    if (this != &o) {
      release(b_);
      b_ = o.b_;
      o.b_ = empty_block();
    }
    return *this;
  }
  // Copies the slice. A slice of this string's own unique block is moved to the front in place.
  string_t& operator=(slice<T> s) {
    copy_in(s);
    return *this;
  }
  string_t& operator=(const T* z) { return *this = slice<T>(z); }

  void clear() noexcept {
    release(b_);
    b_ = empty_block();
  }

  size_t length() const { return size_t(b_->length); }
  size_t size() const { return length(); }
  bool is_empty() const { return b_->length == 0; }
  // True when the string holds a block of its own rather than the shared empty one.
  bool is_defined() const { return b_ != empty_block(); }
  const T* c_str() const { return b_->chars(); }
  slice<T> view() const { return slice<T>(b_->chars(), size_t(b_->length)); }
  operator slice<T>() const { return view(); }
  const T* begin() const { return b_->chars(); }
  const T* end() const { return b_->chars() + b_->length; }
  T operator[](size_t i) const { return b_->chars()[i]; }

  // Sets the length to n. n = 0 empties the string and answers false. A unique block with room
  // is cut or extended in place; otherwise a new block (capacity n from the empty block, else
  // n * 3 / 2) takes the first min(old, n) characters when `keep` is set. Characters past the
  // old length are not cleared. On allocation failure the string is unchanged and the answer false.
  bool size(size_t n, bool keep = true) {
    if (n == 0) {
      clear();
      return false;
    }
    if (b_ != empty_block() && unique() && b_->capacity >= n) {
      b_->length = n;
      b_->chars()[n] = T(0);
      return true;
    }
    uint64_t cap = n;
    if (b_ != empty_block()) {
      uint64_t grown = uint64_t(n) + n / 2;
      if (grown <= block::max_capacity) cap = grown;
    }
    block* nb = block::allocate(cap);
    if (!nb) return false;
    if (keep) std::memcpy(nb->chars(), b_->chars(), size_t(std::min<uint64_t>(b_->length, n)) * sizeof(T));
    nb->length = n;
    nb->chars()[n] = T(0);
    if (b_->is_secure()) nb->flags.store(block::secure, std::memory_order_relaxed);
    release(b_);
    b_ = nb;
    return true;
  }

  // Makes this string the only holder of its block (copying the text when it is shared); false
  // only when that copy cannot be allocated.
  bool make_unique() {
    if (unique()) return true;
    block* nb = block::allocate(b_->length);
    if (!nb) return false;
    std::memcpy(nb->chars(), b_->chars(), size_t(b_->length + 1) * sizeof(T));
    nb->length = b_->length;
    if (b_->is_secure()) nb->flags.store(block::secure, std::memory_order_relaxed);
    release(b_);
    b_ = nb;
    return true;
  }

  // A writable character after making the string unique; a negative index counts from the end.
  // Callers pass valid indices. Throws std::bad_alloc when the string cannot be made unique.
  T& at(ptrdiff_t i) {
    if (!make_unique()) throw std::bad_alloc();
    if (i < 0) i += ptrdiff_t(b_->length);
    assert(i >= 0 && uint64_t(i) < b_->length);
    return b_->chars()[i];
  }

  // The characters for writing in place (up to length()), after making the string unique; null
  // for the empty string. Throws std::bad_alloc when the string cannot be made unique.
  T* writable_chars() {
    if (b_ == empty_block()) return nullptr;
    if (!make_unique()) throw std::bad_alloc();
    return b_->chars();
  }

  // Appends the slice (which may be part of this string); false, with the string unchanged, when
  // the growth cannot be allocated.
  bool append(slice<T> s) {
    if (s.empty()) return true;
    string_t hold = holds(s) ? *this : string_t();
    size_t old = length();
    if (s.length > block::max_capacity - old || !size(old + s.length)) return false;
    std::memcpy(b_->chars() + old, s.start, s.length * sizeof(T));
    return true;
  }
  string_t& operator+=(slice<T> s) {
    if (!append(s)) throw std::bad_alloc();
    return *this;
  }
  string_t& operator+=(const string_t& s) { return *this += s.view(); }
  string_t& operator+=(const T* z) { return *this += slice<T>(z); }
  string_t& operator+=(T c) { return *this += slice<T>(&c, 1); }

  // Inserts the slice at `pos`; a negative position counts from the end (-1: before the last
  // character). Positions outside the text are clamped to it. False when growth fails.
  bool insert(slice<T> s, ptrdiff_t pos) {
    if (s.empty()) return true;
    ptrdiff_t len = ptrdiff_t(length());
    if (pos < 0) pos += len;
    if (pos < 0) pos = 0;
    if (pos > len) pos = len;
    string_t hold = holds(s) ? *this : string_t();
    if (s.length > block::max_capacity - size_t(len) || !size(size_t(len) + s.length))
      return false;
    T* c = b_->chars();
    std::memmove(c + pos + s.length, c + pos, size_t(len - pos) * sizeof(T));
    std::memcpy(c + pos, s.start, s.length * sizeof(T));
    return true;
  }

  // Replaces every `from` with `to`; returns how many were replaced.
  size_t replace_char(T from, T to) {
    size_t n = 0;
    for (const T* p = begin(); p != end(); ++p) n += *p == from;
    if (!n) return 0;
    if (!make_unique()) throw std::bad_alloc();
    for (T* p = b_->chars(), *e = p + b_->length; p != e; ++p)
      if (*p == from) *p = to;
    return n;
  }

  // ASCII case mapping of 8-bit text (the C locale's tolower / toupper).
  void to_lower()
    requires std::is_same_v<T, char>
  {
    map_bytes('A', 'Z', 'a' - 'A');
  }
  void to_upper()
    requires std::is_same_v<T, char>
  {
    map_bytes('a', 'z', 'A' - 'a');
  }

  // Marks the characters as secret: the block is zero-filled when its last holder lets go. The
  // mark belongs to the block and passes to the copies this string makes of it when it grows or
  // becomes unique. An empty string gets a block of its own so that the mark is not lost.
  bool mark_secure() {
    if (b_ == empty_block()) {
      block* nb = block::allocate(0);
      if (!nb) return false;
      b_ = nb;
    }
    b_->flags.fetch_or(block::secure, std::memory_order_relaxed);
    return true;
  }
  bool is_secure() const { return b_->is_secure(); }

  // printf-style text through the formatting engine (format.h). Throws std::bad_alloc when the
  // text cannot be allocated.
  static string_t vformat(const T* fmt, va_list args);
  static string_t format(const T* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    string_t s = vformat(fmt, args);
    va_end(args);
    return s;
  }

  // Raw block access for holders that keep the block pointer themselves (the value variant).
  block* get_block() const { return b_; }
  // Holds `nb` (adding a reference) in place of the current block.
  void attach(block* nb) noexcept {
    if (!nb) nb = empty_block();
    if (nb == b_) return;
    add_ref(nb);
    release(b_);
    b_ = nb;
  }
  // Gives up the block without releasing it; the string becomes empty.
  block* detach() noexcept {
    block* b = b_;
    b_ = empty_block();
    return b;
  }
  static void add_ref(block* b) noexcept {
    if (b && b != empty_block()) b->refs.fetch_add(1, std::memory_order_relaxed);
  }
  // Adds a reference to a block that no other thread can reach yet (a tree still being built):
  // no locked increment.
  static void add_ref_unshared(block* b) noexcept {
    if (b && b != empty_block())
      b->refs.store(b->refs.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  // Drops one reference; the last one frees the block, wiping it first when it is secure. A null
  // pointer and the shared empty block are ignored.
  static void release(block* b) noexcept {
    if (!b || b == empty_block()) return;
    if (b->refs.load(std::memory_order_acquire) != 1 && b->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
      return;
    free_block(b);
  }
  // Drops n references at once (for a holder that gathered several releases of one block).
  static void release_many(block* b, int32_t n) noexcept {
    if (!b || b == empty_block() || n <= 0) return;
    if (b->refs.fetch_sub(n, std::memory_order_acq_rel) == n) free_block(b);
  }
  static bool is_sole_holder(const block* b) noexcept {
    return b->refs.load(std::memory_order_acquire) == 1;
  }
  // Frees a block that is_sole_holder found held by the caller alone, wiping it when it is secure.
  static void release_sole(block* b) noexcept {
    if (!b) __builtin_unreachable();
    free_block(b);
  }
  static block* empty_block() noexcept { return const_cast<block*>(&string_empty<T>.head); }
  // A new block of count 1 holding a copy of the slice; the empty block for an empty slice or
  // when the allocation fails.
  static block* new_block(slice<T> s) noexcept {
    if (s.empty()) return empty_block();
    block* nb = block::allocate(s.length);
    if (!nb) return empty_block();
    std::memcpy(nb->chars(), s.start, s.length * sizeof(T));
    nb->length = s.length;
    nb->chars()[s.length] = T(0);
    return nb;
  }

  friend bool operator==(const string_t& a, const string_t& b) { return a.b_ == b.b_ || a.view() == b.view(); }
  friend bool operator==(const string_t& a, slice<T> b) { return a.view() == b; }
  friend bool operator==(const string_t& a, const T* b) { return a.view() == slice<T>(b); }

  // True when the whole text matches the wildcard pattern (wildcard.h).
  bool like(const T* pattern) const { return view().like(pattern); }

  friend string_t operator+(const string_t& a, const string_t& b) {
    if (a.is_empty()) return b;
    if (b.is_empty()) return a;
    return concat(a.view(), b.view(), a.is_secure() || b.is_secure());
  }
  friend string_t operator+(const string_t& a, slice<T> b) {
    if (a.is_empty()) return string_t(b);
    if (b.empty()) return a;
    return concat(a.view(), b, a.is_secure());
  }
  friend string_t operator+(const string_t& a, const T* b) { return a + slice<T>(b); }

 private:
  block* b_;

  // Frees a block whose last reference is gone, wiping it first when it is secure.
  static void free_block(block* b) noexcept {
    size_t bytes = block::bytes_for(b->capacity);
    if (b->is_secure()) wipe(b->chars(), size_t(b->capacity + 1) * sizeof(T));
    b->~block();
    heap::release(b, bytes);
  }

  bool unique() const { return b_->refs.load(std::memory_order_acquire) <= 1; }
  bool holds(slice<T> s) const {
    auto p = reinterpret_cast<uintptr_t>(s.start), lo = reinterpret_cast<uintptr_t>(b_->chars());
    return p >= lo && p < lo + size_t(b_->length) * sizeof(T);
  }

  // Replaces the block with a new unique one of the given capacity and length n.
  bool set_new_block(uint64_t capacity, size_t n) {
    block* nb = block::allocate(capacity);
    if (!nb) return false;
    nb->length = n;
    nb->chars()[n] = T(0);
    release(b_);
    b_ = nb;
    return true;
  }

  void copy_in(slice<T> s) {
    if (s.empty()) return clear();
    if (b_ != empty_block() && unique() && b_->capacity >= s.length) {
      std::memmove(b_->chars(), s.start, s.length * sizeof(T));
      b_->length = s.length;
      b_->chars()[s.length] = T(0);
      return;
    }
    block* nb = new_block(s);
    release(b_);  // after the copy: the slice may lie in the old block
    b_ = nb;
  }

  static string_t concat(slice<T> a, slice<T> b, bool secure) {
    string_t r;
    if (b.length > block::max_capacity - a.length || !r.set_new_block(a.length + b.length, a.length + b.length))
      return r;
    std::memcpy(r.b_->chars(), a.start, a.length * sizeof(T));
    std::memcpy(r.b_->chars() + a.length, b.start, b.length * sizeof(T));
    if (secure) r.mark_secure();
    return r;
  }

  void map_bytes(char lo, char hi, int delta) {
    size_t n = 0;
    for (char c : *this) n += c >= lo && c <= hi;
    if (!n) return;
    if (!make_unique()) throw std::bad_alloc();
    for (char *p = b_->chars(), *e = p + b_->length; p != e; ++p)
      if (*p >= lo && *p <= hi) *p = char(*p + delta);
  }

  static void wipe(void* p, size_t n) noexcept { secure_wipe(p, n); }
};

using wstring = string_t<char16_t, char>;
using string = string_t<char, char16_t>;

// The code-page constructors (UTF-8 here), defined with the conversions.
template <>
string_t<char16_t, char>::string_t(slice<char> s);
template <>
string_t<char, char16_t>::string_t(slice<char16_t> s);

// Formatting, defined with the engine's string target (string_format.cpp).
template <>
wstring wstring::vformat(const char16_t* fmt, va_list args);
template <>
string string::vformat(const char* fmt, va_list args);

}  // namespace tool
