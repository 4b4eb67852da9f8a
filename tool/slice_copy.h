// Copying runs of items between slices and arrays: a copy that is right when source and
// destination overlap, an array made equal to a slice, and the release of a shared handle array.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

#include "tool/array.h"
#include "tool/handle.h"
#include "tool/slice.h"

namespace tool {

// Copies min(src.length, dst.length) items from src to the start of dst, right when the two
// overlap, and answers the count.
template <typename T>
size_t copy_to(slice<T> src, T* dst, size_t dst_length) {
  size_t n = std::min(src.length, dst_length);
  if (!n || src.start == dst) return n;
  const T* s = src.start;
  // Forward unless the destination starts inside the source, where a forward copy would read
  // items it has already overwritten.
  if (std::less<const T*>()(s, dst) && std::less<const T*>()(dst, s + n))
    std::copy_backward(s, s + n, dst + n);
  else
    std::copy(s, s + n, dst);
  return n;
}

// The array holds copies of the slice's items (which may lie inside it); dropped handles are
// released.
template <typename T>
array<T>& assign_slice(array<T>& a, slice<T> s) {
  a.assign(s);
  return a;
}

// Drops this holder's reference to a shared handle array: the last holder releases every item in
// order and frees the block.
template <typename T>
void release_array(array<handle<T>>& a) {
  a.clear();
}

}  // namespace tool
