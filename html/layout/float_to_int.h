// Float-to-integer conversions of layout that cannot overflow: a value beyond the i32 range
// saturates at its end and NaN reads as 0, so that huge advances (a letter spacing of 1e9 px)
// or widths never wrap.
#pragma once

#include <cmath>
#include <cstdint>

namespace html::layout_px {

// Truncation towards zero, saturated.
inline int32_t saturate_to_int(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}
inline int32_t floor_to_int(double v) { return saturate_to_int(std::floor(v)); }
inline int32_t ceil_to_int(double v) { return saturate_to_int(std::ceil(v)); }
// Halves away from zero.
inline int32_t round_to_int(double v) { return saturate_to_int(std::round(v)); }
// An int64 sum brought back into the i32 range.
inline int32_t clamp_to_int(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

}  // namespace html::layout_px
