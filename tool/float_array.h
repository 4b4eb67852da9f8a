// tool::sub for float arrays: a clamped sub-slice [clamp(a, 0, n), clamp(b, start, n)).
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/slice.h"

namespace tool {

inline slice<float> sub(const array<float>& a, int64_t from, int64_t to) {
  int64_t n = int64_t(a.size());
  int64_t s = from < 0 ? 0 : from > n ? n : from;
  int64_t e = to < s ? s : to > n ? n : to;
  return e > s ? slice<float>(a.head() + s, size_t(e - s)) : slice<float>();
}

}  // namespace tool
