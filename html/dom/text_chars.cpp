// html::text_chars: inline characters, or one exact block from the block heap.
#include "html/dom/text_chars.h"

#include <cstring>
#include <new>
#include <vector>

#include "tool/heap.h"
#include "tool/secure_wipe.h"

namespace html {

text_chars::~text_chars() { release(); }

char16_t* text_chars::allocate(size_t n) {
  if (n > UINT32_MAX / 2) throw std::bad_alloc();
  void* p = tool::heap::allocate(n * sizeof(char16_t));
  if (!p) throw std::bad_alloc();
  return static_cast<char16_t*>(p);
}

void text_chars::release() {
  if (is_secure()) tool::secure_wipe(data(), size_t(is_inline() ? inline_capacity : cap()) * sizeof(char16_t));
  if (!is_inline()) tool::heap::release(heap_, size_t(cap()) * sizeof(char16_t));
  set_cap(inline_capacity);
}

void text_chars::assign(tool::wchars s) {
  size_t n = s.length;
  if (n <= inline_capacity) {
    char16_t copy[inline_capacity];
    if (n) std::memcpy(copy, s.start, n * sizeof(char16_t));  // s may lie in the block released next
    release();
    if (n) std::memcpy(local_, copy, n * sizeof(char16_t));
    if (is_secure()) tool::secure_wipe(copy, sizeof copy);
    size_ = uint32_t(n);
    return;
  }
  char16_t* fresh = allocate(n);
  std::memcpy(fresh, s.start, n * sizeof(char16_t));
  release();
  heap_ = fresh;
  set_cap(n);
  size_ = uint32_t(n);
}

void text_chars::append(tool::wchars s) {
  size_t n = s.length;
  if (!n) return;
  size_t total = size_t(size_) + n;
  if (total > UINT32_MAX / 2) throw std::bad_alloc();
  if (total <= cap()) {
    std::memmove(data() + size_, s.start, n * sizeof(char16_t));
    size_ = uint32_t(total);
    return;
  }
  size_t grown = size_t(cap()) + cap() / 2;
  if (grown < total) grown = total;
  char16_t* fresh = allocate(grown);
  std::memcpy(fresh, data(), size_t(size_) * sizeof(char16_t));
  std::memcpy(fresh + size_, s.start, n * sizeof(char16_t));  // before the old block goes
  release();
  heap_ = fresh;
  set_cap(grown);
  size_ = uint32_t(total);
}

void text_chars::insert(ptrdiff_t i, tool::wchars s) {
  if (i < 0) i = 0;
  if (size_t(i) >= size_) return append(s);
  size_t n = s.length;
  if (!n) return;
  if (s.start >= data() && s.start < data() + cap()) {
    std::vector<char16_t> copy(s.start, s.start + n);  // the slice moves with the text
    insert(i, tool::wchars(copy.data(), n));
    if (is_secure()) tool::secure_wipe(copy.data(), n * sizeof(char16_t));
    return;
  }
  size_t total = size_t(size_) + n;
  if (total > UINT32_MAX / 2) throw std::bad_alloc();
  if (total <= cap()) {
    char16_t* d = data();
    std::memmove(d + i + n, d + i, (size_ - size_t(i)) * sizeof(char16_t));
    std::memcpy(d + i, s.start, n * sizeof(char16_t));
    size_ = uint32_t(total);
    return;
  }
  size_t grown = size_t(cap()) + cap() / 2;
  if (grown < total) grown = total;
  char16_t* fresh = allocate(grown);
  const char16_t* d = data();
  std::memcpy(fresh, d, size_t(i) * sizeof(char16_t));
  std::memcpy(fresh + i, s.start, n * sizeof(char16_t));
  std::memcpy(fresh + i + n, d + i, (size_ - size_t(i)) * sizeof(char16_t));
  release();
  heap_ = fresh;
  set_cap(grown);
  size_ = uint32_t(total);
}

void text_chars::remove(ptrdiff_t i, size_t n) {
  if (i < 0 || size_t(i) >= size_ || !n) return;
  if (n > size_ - size_t(i)) n = size_ - size_t(i);
  char16_t* d = data();
  std::memmove(d + i, d + i + n, (size_ - size_t(i) - n) * sizeof(char16_t));
  size_ -= uint32_t(n);
  if (is_secure()) tool::secure_wipe(d + size_, n * sizeof(char16_t));  // the moved-out tail
}

void text_chars::wipe() {
  tool::secure_wipe(data(), size_t(is_inline() ? inline_capacity : cap()) * sizeof(char16_t));
  release();
  size_ = 0;
}

}  // namespace html
