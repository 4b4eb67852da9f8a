// The numbers of the numeric inputs: what counts as a number, how a value is normalised by the
// input's value kind, and one step of a value with its clamp to the bounds. Plain functions over
// tool::value, so the arithmetic stands apart from the element it serves.
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/value.h"

namespace html::behavior::numeric {

// Value kinds: floats, integers, and floats that become integers when they are whole. -1 counts
// as kind_float; every kind but these three counts as kind_integer.
enum value_kind : int {
  kind_float = 0,
  kind_integer = 1,
  kind_auto = 255,
};

// The distance below which a float counts as whole for kind_auto (2.000001 is 2).
inline constexpr double whole_tolerance = 1e-5;

// Every kind but kind_float, -1 and kind_auto steps and normalises as integers.
bool is_integer_kind(int kind);
// Integers, floats and currency amounts.
bool is_numeric(const tool::value& v);
// The value as a double (a currency amount in its units), 0 for anything else.
double to_double(const tool::value& v);
// The value as an integer, truncated toward zero and saturated to the 32-bit range.
int32_t to_int(const tool::value& v);

// Normalises a numeric value in place by the kind; a non-numeric value is left alone and the
// answer is false. kind_auto makes an integer of a float that is whole within whole_tolerance
// only when that integer fits in 32 bits.
bool normalize(tool::value& v, int kind);
// The text parsed as numbers, dates and words are (tool::value::parse_auto), then normalised.
tool::value parse(tool::wchars text, int kind);

// The value one step up (or down) from `current`: integers in 64 bits saturated to the 32-bit
// range for kind_integer, doubles otherwise. Against the unclamped result a numeric max is tested
// first and a numeric min second, so min wins when the bounds are inverted. Not normalised.
tool::value stepped(const tool::value& current, const tool::value& step, const tool::value& min,
                    const tool::value& max, int kind, bool up);

}  // namespace html::behavior::numeric
