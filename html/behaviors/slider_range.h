// html::behavior::slider_range: the numbers of a slider (bounds, step and value) and the rules that
// keep the value inside them. Each number is a 32-bit float where +infinity means "not set"; in
// arithmetic a bound that is not set counts as 0. Integer mode rounds to whole multiples of an
// effective step; float mode rounds to multiples of the step when one is set.
#pragma once

#include <cstdint>
#include <limits>

namespace html::behavior {

struct slider_range {
  static constexpr float unset = std::numeric_limits<float>::infinity();
  // The largest float below 2^31: integer-mode numbers stay within it, so each converts to i32.
  static constexpr float integer_limit = 2147483520.0f;

  float min = unset, max = unset, step = unset, value = unset;
  bool float_mode = false;
  bool reversed = false;  // the bounds were swapped once; stays set for the slider's life

  static bool is_set(float f) { return f != unset; }
  // A number in arithmetic: not set (and -infinity) count as 0.
  static float number(float f);
  // A double as a field: NaN and +infinity are "not set"; others are clamped to the float range,
  // in integer mode to the i32 range, so that no later conversion overflows.
  float accept(double d) const;
  // A field as an integer (integer mode); 0 when not set.
  static int32_t to_int(float f);

  float lo() const { return number(min); }
  float hi() const { return number(max); }

  // Swaps reversed bounds (setting `reversed`), widens equal bounds to 100, then rounds and clamps
  // v. A value that is not set stays not set.
  float normalize(float v);
  // The value at a position along an extent: from lo at 0 to hi at the extent, mirrored when
  // flipped; integer mode rounds half up.
  float value_at(int32_t extent, int32_t position, bool flipped) const;
  // The knob's offset for the value along an extent, within [0, extent]: g, or extent - g when
  // flipped, where g is the value's share of the extent.
  int32_t offset_in(int32_t extent, bool flipped) const;
};

}  // namespace html::behavior
