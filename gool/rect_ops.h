// Integer rectangle arithmetic that cannot overflow: moving by a point with each edge clamped to
// the 32-bit range, and the smallest rectangle holding two others.
#pragma once

#include <algorithm>
#include <cstdint>

#include "gool/geom.h"

namespace gool::geom {

inline int32_t saturate_i32(int64_t x) { return int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)); }

// The rectangle moved by the point, each edge clamped to the 32-bit range.
inline rect_t<int> moved_saturated(const rect_t<int>& r, point_t<int> p) {
  return {saturate_i32(int64_t(r.left) + p.x), saturate_i32(int64_t(r.top) + p.y),
          saturate_i32(int64_t(r.right) + p.x), saturate_i32(int64_t(r.bottom) + p.y)};
}

// The smallest rectangle holding both; an empty one adds nothing.
inline rect_t<int> united(const rect_t<int>& a, const rect_t<int>& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace gool::geom
