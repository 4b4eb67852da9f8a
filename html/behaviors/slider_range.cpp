// The slider's number rules: bounds that swap and widen, the two rounding modes, the clamp, and
// the mapping between values and positions. The arithmetic runs in doubles, so that no step of it
// overflows whatever the numbers are.
#include "html/behaviors/slider_range.h"

#include <algorithm>
#include <cmath>

namespace html::behavior {

namespace {

constexpr float range_when_equal = 100.0f;

double clamp_to(double v, double lo, double hi) { return hi > lo ? std::min(hi, std::max(lo, v)) : lo; }

// The integer-mode step: 1 for a range of at most 1, the range itself for a larger step.
double effective_step(double range, double step) {
  if (range <= 1) return 1;
  if (step > range) return range;
  return std::max(1.0, step);
}

// Rounds a truncated value to a multiple of e: a remainder above half goes up, exactly half down,
// and negative values toward zero.
double round_to_multiple(double v, double e) {
  if (e <= 1) return v;
  double r = std::fmod(v, e);
  if (r == 0) return v;
  double whole = std::trunc(v / e);
  return r > std::floor(e / 2) ? (whole + 1) * e : whole * e;
}

}  // namespace

float slider_range::number(float f) { return std::isfinite(f) ? f : 0.0f; }

float slider_range::accept(double d) const {
  if (std::isnan(d) || d == std::numeric_limits<double>::infinity()) return unset;
  double limit = float_mode ? double(std::numeric_limits<float>::max()) : double(integer_limit);
  return float(std::clamp(d, -limit, limit));
}

int32_t slider_range::to_int(float f) {
  if (!std::isfinite(f)) return 0;
  return int32_t(std::clamp(f, -integer_limit, integer_limit));
}

float slider_range::normalize(float v) {
  if (lo() > hi()) {
    std::swap(min, max);
    reversed = true;
  } else if (lo() == hi()) {
    max = lo() + range_when_equal;
  }
  if (!is_set(v) || std::isnan(v)) return unset;
  double x = v, low = lo(), high = hi();
  if (float_mode) {
    if (is_set(step) && step > 0) x = std::floor(x / step + 0.5) * step;
  } else {
    double e = std::trunc(effective_step(high - low, number(step)));
    // Kept within a step of the range before it becomes whole: rounding then ends as it would,
    // and no number past the integers reaches the conversion.
    x = std::trunc(clamp_to(x, low - e, high + e));
    x = round_to_multiple(x, e);
  }
  return float(clamp_to(x, low, high));
}

float slider_range::value_at(int32_t extent, int32_t position, bool flipped) const {
  double p = flipped ? double(extent) - position : double(position);
  double low = lo(), high = hi();
  double v = low + (high - low) * p / std::max(extent, 1);
  if (!float_mode) v = std::trunc(v + 0.5);
  return float(v);
}

int32_t slider_range::offset_in(int32_t extent, bool flipped) const {
  double span = double(hi()) - lo();
  double share = span != 0 ? (double(number(value)) - lo()) * extent / span : 0;
  int32_t g = int32_t(std::clamp(std::trunc(share), 0.0, double(std::max(extent, 0))));
  return flipped ? extent - g : g;
}

}  // namespace html::behavior
