// The numeric inputs' normalisation and stepping arithmetic.
#include "html/behaviors/numeric_value.h"

#include <algorithm>
#include <cmath>

namespace html::behavior::numeric {

namespace {

constexpr double currency_scale = 10000.0;
constexpr double int_low = -2147483648.0;
constexpr double int_high = 2147483647.0;

int32_t saturate(int64_t n) { return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)); }

bool is_float_kind(int kind) { return kind == kind_float || kind == -1; }

}  // namespace

bool is_integer_kind(int kind) { return !is_float_kind(kind) && kind != kind_auto; }

bool is_numeric(const tool::value& v) { return v.is_int() || v.is_float() || v.is_currency(); }

double to_double(const tool::value& v) {
  if (v.is_currency()) return double(v.get_int64()) / currency_scale;
  return v.get_double(0);
}

int32_t to_int(const tool::value& v) {
  if (v.is_currency()) return saturate(v.get_int64() / int64_t(currency_scale));
  return v.get_int(0);
}

bool normalize(tool::value& v, int kind) {
  if (!is_numeric(v)) return false;
  if (is_float_kind(kind)) {
    v = tool::value(to_double(v));
  } else if (kind == kind_auto) {
    double x = to_double(v);
    double a = std::fabs(x);
    bool whole = !std::isnan(x) && a - std::floor(a) <= whole_tolerance;
    double t = std::trunc(x);
    // An integer only where one can hold it: 1e12 stays the float it is.
    if (whole && t >= int_low && t <= int_high)
      v = tool::value(int32_t(t));
    else
      v = tool::value(x);
  } else {
    v = tool::value(to_int(v));
  }
  return true;
}

tool::value parse(tool::wchars text, int kind) {
  tool::value v = tool::value::parse_auto(text);
  normalize(v, kind);
  return v;
}

tool::value stepped(const tool::value& current, const tool::value& step, const tool::value& min,
                    const tool::value& max, int kind, bool up) {
  if (is_integer_kind(kind)) {
    int64_t delta = to_int(step);
    int64_t n = saturate(int64_t(to_int(current)) + (up ? delta : -delta));
    tool::value out = tool::value(int32_t(n));
    if (is_numeric(max) && to_int(max) < n) out = max;
    if (is_numeric(min) && n < to_int(min)) out = min;
    return out;
  }
  double d = to_double(step);
  double f = to_double(current) + (up ? d : -d);
  // Opposite infinities make no number: the value stays where it was.
  if (std::isnan(f) && !std::isnan(to_double(current))) return current;
  tool::value out(f);
  if (is_numeric(max) && f > to_double(max)) out = max;
  if (is_numeric(min) && f < to_double(min)) out = min;
  return out;
}

}  // namespace html::behavior::numeric
