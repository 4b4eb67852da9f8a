// Conversions of any value to an integer, a float or its string form, and the pixel value of a
// length; they never raise unless asked to be strict.
#pragma once

#include <cstdint>

#include "tool/string.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// Not strict: a value with no number gives `otherwise`. Strict: it raises error 6 ("number").
value to_integer(VM* vm, value v, bool strict = false, value otherwise = UNDEFINED_VALUE);
value to_float(VM* vm, value v, bool strict = false, value otherwise = UNDEFINED_VALUE);
// The value's text as a String (a String stays itself).
value to_string_value(VM* vm, value v);
// The text of a String or the name of a symbol; empty for anything else.
tool::wstring string_text(value v);
// A length in pixels: absolute units convert through points with the machine's pixels per
// inch; other units give their own number.
double length_pixels(VM* vm, value len);
// Converts `n` thousandths between the absolute units px, in, cm, mm, pt, pc and dip through
// points with 64-bit products rounded to the nearest; false when either unit is not absolute.
// The same unit converts to itself. Results saturate to 32 bits.
bool convert_length(int32_t n, unsigned from, unsigned to, int ppi, int32_t& out);
// Orders two lengths by converting the right one to the left's unit (−1, 0, 1 into `order`);
// false when no conversion exists (an em and a px).
bool order_lengths(VM* vm, value left, value right, int& order);
// A double saturated into 32 bits, NaN as 0, truncated toward zero.
int32_t saturate_int(double d);
float saturate_float(double d);

}  // namespace vks
