// The decimal number scanner of style values and of narrow-text number reading: sign, digits,
// fraction and exponent, accumulated in single precision, reading from the front of a slice. A
// unit after the number that starts with 'e' ("1em") is not taken for an exponent.
#pragma once

#include <cmath>
#include <cstdint>

#include "tool/slice.h"

namespace tool {

// Reads one number from the front of `s` and advances it past what was read; `def` when no digit
// came where one was expected (a sign or a point read before that stays consumed). Out-of-range
// numbers give infinity or zero with the number's sign, never NaN.
template <typename T>
float scan_float(slice<T>& s, float def) {
  // Beyond this the mantissa cannot take another digit without overflowing; further integer
  // digits then only raise the scale and further fraction digits are below its precision.
  constexpr float mantissa_limit = 3.0e37f;
  constexpr int64_t exponent_limit = int64_t(1) << 40;
  auto digit = [](T c) { return c >= T('0') && c <= T('9'); };

  const T* p = s.start;
  const T* end = p + s.length;
  bool negative = false;
  if (p < end && (*p == T('+') || *p == T('-'))) negative = *p++ == T('-');

  float v = 0;
  int64_t scale = 0;
  bool any = false;
  for (; p < end && digit(*p); ++p) {
    any = true;
    if (v < mantissa_limit)
      v = v * 10 + float(*p - T('0'));
    else
      ++scale;
  }
  if (p < end && *p == T('.')) {
    if (p + 1 == end) {
      ++p;  // a trailing point belongs to the number
    } else if (p[1] != T('.')) {
      ++p;
      for (; p < end && digit(*p); ++p) {
        any = true;
        if (v < mantissa_limit) {
          v = v * 10 + float(*p - T('0'));
          --scale;
        }
      }
    }
  }
  if (!any) {
    s.advance(size_t(p - s.start));
    return def;
  }
  if (negative) v = -v;

  bool range_test = true;
  if (p < end && (*p == T('e') || *p == T('E'))) {
    const T* mark = p++;
    bool exp_negative = false;
    if (p < end && (*p == T('+') || *p == T('-'))) exp_negative = *p++ == T('-');
    if (p < end && digit(*p)) {
      int64_t x = 0;
      for (; p < end && digit(*p); ++p)
        if (x < exponent_limit) x = x * 10 + (*p - T('0'));
      scale += exp_negative ? -x : x;
    } else {
      p = mark;  // "1em", "2e-x": the 'e' and any sign after it stay for the caller
      range_test = false;
    }
  }
  s.advance(size_t(p - s.start));

  if (v == 0) return v;
  if (range_test) {
    if (scale > 1024) return std::copysign(INFINITY, v);
    if (scale < -1021) return std::copysign(0.0f, v);
  }
  // Exponentiation by squaring in single precision; the factor may overflow to infinity, which
  // takes a non-zero value to infinity or zero as the true result would go.
  float factor = 10;
  for (uint64_t n = uint64_t(scale < 0 ? -scale : scale); n; n >>= 1) {
    if (n & 1) v = scale < 0 ? v / factor : v * factor;
    factor *= factor;
  }
  return v;
}

}  // namespace tool
