// html::text_chars: the characters of a text node. Up to inline_capacity of them are kept in the
// node itself (most runs between tags are a few words or a blank), longer texts in one block of
// exactly their size from the block heap, grown by half again when text is appended.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/slice.h"

namespace html {

class text_chars {
 public:
  static constexpr uint32_t inline_capacity = 16;

  text_chars() = default;
  explicit text_chars(tool::wchars s) { assign(s); }
  ~text_chars();
  text_chars(const text_chars&) = delete;
  text_chars& operator=(const text_chars&) = delete;

  tool::wchars as_slice() const { return tool::wchars(data(), size_); }
  size_t size() const { return size_; }
  // The character at i; 0 outside the text.
  char16_t at(ptrdiff_t i) const { return i >= 0 && size_t(i) < size_ ? data()[i] : char16_t(0); }

  // Replaces the characters (the slice may point into this text). Throws std::bad_alloc when a
  // longer text cannot be allocated, leaving the characters as they were.
  void assign(tool::wchars s);
  // Appends the characters (the slice may point into this text).
  void append(tool::wchars s);
  // Inserts the characters before index i; a negative index counts as 0, one at or beyond the end
  // appends (the slice may point into this text).
  void insert(ptrdiff_t i, tool::wchars s);
  // Removes n characters from index i, cut at the end; nothing at or beyond the end.
  void remove(ptrdiff_t i, size_t n);
  // Zero-fills every character held, then empties the text (secrets leave no copy behind).
  void wipe();
  // From now on every block released or replaced, and every character removed, is zero-filled.
  void set_secure() { capacity_ |= secure_bit; }
  bool is_secure() const { return (capacity_ & secure_bit) != 0; }

 private:
  // The capacity keeps the secure mark in its top bit (texts stay below 2^31 characters).
  static constexpr uint32_t secure_bit = 0x80000000u;
  uint32_t cap() const { return capacity_ & ~secure_bit; }
  void set_cap(size_t n) { capacity_ = uint32_t(n) | (capacity_ & secure_bit); }
  bool is_inline() const { return cap() <= inline_capacity; }
  const char16_t* data() const { return is_inline() ? local_ : heap_; }
  char16_t* data() { return is_inline() ? local_ : heap_; }
  // A block for at least n characters: its capacity in `capacity`.
  static char16_t* allocate(size_t n);
  void release();

  union {
    char16_t local_[inline_capacity];
    char16_t* heap_;
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = inline_capacity;
};

}  // namespace html
