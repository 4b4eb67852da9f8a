// A token collected in an array of characters, handed out as a slice that is also
// NUL-terminated: a NUL is appended and the size set back, so it sits just past the slice.
#pragma once

#include "tool/array.h"
#include "tool/slice.h"

namespace tool {

template <typename T>
slice<T> token_slice(array<T>& buffer) {
  size_t n = buffer.size();
  if (!n) return slice<T>();
  buffer.push(T(0));
  buffer.size(ptrdiff_t(n));
  return slice<T>(buffer.head(), n);
}

}  // namespace tool
