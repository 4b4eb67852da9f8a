// mul_div: a × b / c with a 64-bit product, rounded to the nearest integer (halves away from
// zero), the scaling step of every length and resolution conversion.
#pragma once

#include <cmath>
#include <cstdint>

namespace tool {

namespace detail {
// |a × b / c| rounded half away from zero, and whether the quotient is negative; c is not 0.
constexpr uint64_t mul_div_magnitude(int32_t a, int32_t b, int32_t c, bool& negative) {
  int64_t p = int64_t(a) * int64_t(b);
  uint64_t num = p < 0 ? 0 - uint64_t(p) : uint64_t(p);
  uint64_t den = c < 0 ? 0 - uint64_t(int64_t(c)) : uint64_t(int64_t(c));
  negative = (p < 0) != (c < 0);
  return (num + den / 2) / den;
}
}  // namespace detail

// -1 when c is 0 or the quotient does not fit in an i32: mul_div(-3, 120, 96) is -4.
constexpr int32_t mul_div(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  bool negative = false;
  uint64_t q = detail::mul_div_magnitude(a, b, c, negative);
  if (q > (negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1)) return -1;
  return negative ? int32_t(-int64_t(q)) : int32_t(q);
}

// mul_div with the quotient clamped to the i32 range instead of -1; 0 when c is 0. For lengths,
// where an overflow must stay a very large size of the right sign.
constexpr int32_t mul_div_saturated(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  bool negative = false;
  uint64_t q = detail::mul_div_magnitude(a, b, c, negative);
  if (negative) return q >= uint64_t(1) << 31 ? INT32_MIN : int32_t(-int64_t(q));
  return q >= uint64_t(1) << 31 ? INT32_MAX : int32_t(q);
}

// A wide integer clamped to the i32 range.
constexpr int32_t saturate_i32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// A float or double truncated toward zero and clamped to the i32 range; NaN gives 0.
template <typename F>
constexpr int32_t trunc_i32(F v) {
  if (!(v == v)) return 0;
  if (v >= F(2147483647.0)) return INT32_MAX;
  if (v <= F(-2147483648.0)) return INT32_MIN;
  return int32_t(v);
}

// A float or double rounded half away from zero and clamped to the i32 range; NaN gives 0.
template <typename F>
inline int32_t round_i32(F v) {
  return trunc_i32(std::round(v));
}

}  // namespace tool
