// Easing curves of transitions and animations: the polynomial, trigonometric, exponential,
// elastic, back and bounce families and cubic-bezier, looked up by name or from a
// "cubic-bezier" call. Every curve takes (t, b, c, d): elapsed time, start, change and duration.
#pragma once

#include <cstdint>

#include "tool/value.h"

namespace html::ease {

struct ease_params {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

using function = float (*)(const ease_params& p, float t, float b, float c, float d);

// A timing function: the curve (null for none), whether an animator evaluates it mirrored
// (1 - f(1 - t)), and the parameters only cubic-bezier reads.
struct timing_function {
  function fn = nullptr;
  uintptr_t mirrored = 0;
  ease_params params;

  // No curve, not mirrored and zero parameters.
  bool is_empty() const {
    return !fn && !mirrored && params.x1 == 0 && params.y1 == 0 && params.x2 == 0 && params.y2 == 0;
  }
  // Pointers compared exactly, parameters as floats.
  bool equals(const timing_function& o) const;
  uint32_t hash() const;
  // The curve at t over (b, c, d); b + c when there is no curve.
  float operator()(float t, float b = 0, float c = 1, float d = 1) const { return fn ? fn(params, t, b, c, d) : b + c; }
};

// The none marker: no easing. A name: its curve, exact with case, or no easing. A "cubic-bezier"
// call of four numbers each within [0, 1]: that curve. Anything else: no easing.
timing_function by_name(const tool::value& v);
// The curve of a name, or null.
function curve(tool::wchars name);

}  // namespace html::ease
