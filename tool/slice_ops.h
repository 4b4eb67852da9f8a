// Slice and array utilities with clamped bounds: sub-slices of wide arrays, a sub-slice counted
// from either end, splitting 8-bit text at a character or at any of a set of delimiters, inserting
// at the front or at a clamped index, moving the last of n items to the front, and finding a
// string among slices or strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// [s, e) with s = start clamped to [0, length] and e = end clamped to [s, length].
inline wchars sub_slice(const array<char16_t>& a, ptrdiff_t start, ptrdiff_t end) {
  ptrdiff_t n = ptrdiff_t(a.size());
  ptrdiff_t s = start < 0 ? 0 : start > n ? n : start;
  ptrdiff_t e = end < s ? s : end > n ? n : end;
  return wchars(a.head() ? a.head() + s : nullptr, size_t(e - s));
}
inline wchars tail_slice(const array<char16_t>& a, ptrdiff_t start) {
  return sub_slice(a, start, ptrdiff_t(a.size()));
}

// A negative start counts from the end, a negative count runs to the end; a request outside the
// slice gives the empty slice.
inline wchars sub(wchars s, ptrdiff_t start, ptrdiff_t count) {
  ptrdiff_t n = ptrdiff_t(s.length);
  if (start < 0) start += n;
  if (start < 0 || start >= n) return wchars();
  ptrdiff_t rest = n - start;
  if (count < 0 || count > rest) count = rest;
  return wchars(s.start + start, size_t(count));
}

// Head before and tail after the first occurrence of the character; false when it is absent.
inline bool split_at(chars s, char c, chars& head, chars& tail) {
  ptrdiff_t i = s.index_of(c);
  if (i < 0) return false;
  head = chars(s.start, size_t(i));
  tail = chars(s.start + i + 1, s.length - size_t(i) - 1);
  return true;
}

inline bool ends_with_bang(chars s) { return s.length && s.start[s.length - 1] == '!'; }

// Appends each run of characters between delimiters (any character of the set), in order; runs
// that are empty are left out.
inline void split(const string& s, chars delimiters, array<string>& out) {
  chars text = s.view();
  size_t from = 0;
  for (size_t i = 0; i <= text.length; ++i) {
    if (i < text.length && delimiters.index_of(text.start[i]) < 0) continue;
    if (i > from) out.push(string(chars(text.start + from, i - from)));
    from = i + 1;
  }
}

// Inserts at max(index, 0), appending at or past the end; answers the index used.
template <typename T>
size_t insert_at(array<T>& a, ptrdiff_t index, const T& item) {
  size_t i = index < 0 ? 0 : size_t(index);
  if (i >= a.size()) return a.push(item);
  a.insert(i, item);
  return i;
}

// Inserts at index 0, the others moving up; answers 0.
template <typename T>
size_t push_front(array<T*>& a, T* item) {
  a.insert(0, item);
  return 0;
}

// Item n - 1 moves to index 0 and items 0 to n - 2 move up by one.
template <typename T>
void rotate_to_front(T* items, size_t n) {
  if (n < 2) return;
  T last(items[n - 1]);
  for (size_t i = n - 1; i > 0; --i) items[i] = items[i - 1];
  items[0] = last;
}

// The index of the first slice with the string's bytes, else -1.
inline ptrdiff_t array_index_of_slice(const array<chars>& a, const string& s) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] == s.view()) return ptrdiff_t(i);
  return -1;
}

// The index of the first string with the slice's bytes (lengths first, then the bytes from the
// last to the first), else -1.
inline ptrdiff_t array_index_of_string(const array<string>& a, chars s) {
  for (size_t i = 0; i < a.size(); ++i) {
    const string& x = a[i];
    if (x.length() != s.length) continue;
    size_t k = s.length;
    while (k > 0 && x[k - 1] == s.start[k - 1]) --k;
    if (k == 0) return ptrdiff_t(i);
  }
  return -1;
}

}  // namespace tool
