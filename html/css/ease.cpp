// The easing curves in single precision and the name table, built once on the first lookup.
#include "html/css/ease.h"

#include <bit>
#include <cmath>

#include "html/css/style_hash.h"
#include "tool/function_value.h"
#include "tool/hash_table.h"

namespace html::ease {

namespace {

constexpr float half_pi = 1.5707964f;
constexpr float pi = 3.1415927f;
constexpr float two_pi = 6.2831855f;

float pow2(float x) { return std::pow(2.0f, x); }

float jump(const ease_params&, float, float b, float c, float) { return b + c; }
float linear(const ease_params&, float t, float b, float c, float d) { return c * (t / d) + b; }

float quad_in(const ease_params&, float t, float b, float c, float d) {
  float u = t / d;
  return c * u * u + b;
}
float quad_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / d;
  return b - c * u * (u - 2);
}
float quad_in_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / (d / 2), c2 = c / 2;
  if (u < 1) return c2 * u * u + b;
  return b - c2 * ((u - 1) * (u - 3) - 1);
}

float cubic_in(const ease_params&, float t, float b, float c, float d) {
  float u = t / d;
  return c * u * u * u + b;
}
float cubic_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / d - 1;
  return c * (u * u * u + 1) + b;
}
float cubic_in_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / (d / 2), c2 = c / 2;
  if (u < 1) return c2 * u * u * u + b;
  u -= 2;
  return c2 * (u * u * u + 2) + b;
}

float quart_in(const ease_params&, float t, float b, float c, float d) {
  float u = t / d;
  return c * u * u * u * u + b;
}
float quart_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / d - 1;
  return b - c * (u * u * u * u - 1);
}
float quart_in_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / (d / 2), c2 = c / 2;
  if (u < 1) return c2 * u * u * u * u + b;
  u -= 2;
  return b - c2 * (u * u * u * u - 2);
}

float quint_in(const ease_params&, float t, float b, float c, float d) {
  float u = t / d;
  return c * u * u * u * u * u + b;
}
float quint_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / d - 1;
  return c * (u * u * u * u * u + 1) + b;
}
float quint_in_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / (d / 2), c2 = c / 2;
  if (u < 1) return c2 * u * u * u * u * u + b;
  u -= 2;
  return c2 * (u * u * u * u * u + 2) + b;
}

float sine_in(const ease_params&, float t, float b, float c, float d) {
  return c - c * std::cos(t / d * half_pi) + b;
}
float sine_out(const ease_params&, float t, float b, float c, float d) { return c * std::sin(t / d * half_pi) + b; }
float sine_in_out(const ease_params&, float t, float b, float c, float d) {
  return b - (std::cos(t * pi / d) - 1) * (c / 2);
}

float expo_in(const ease_params&, float t, float b, float c, float d) {
  if (t == 0) return b;
  return c * pow2(10 * (t / d - 1)) + b;
}
float expo_out(const ease_params&, float t, float b, float c, float d) {
  if (t == d) return b + c;
  return c * (1 - pow2(-10 * t / d)) + b;
}
float expo_in_out(const ease_params&, float t, float b, float c, float d) {
  if (t == 0) return b;
  if (t == d) return b + c;
  float u = t / (d / 2), c2 = c / 2;
  if (u < 1) return c2 * pow2(10 * (u - 1)) + b;
  return c2 * (2 - pow2(-10 * (u - 1))) + b;
}

float circ_in(const ease_params&, float t, float b, float c, float d) {
  float u = t / d;
  return b - c * (std::sqrt(1 - u * u) - 1);
}
float circ_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / d - 1;
  return c * std::sqrt(1 - u * u) + b;
}
float circ_in_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / (d / 2), c2 = c / 2;
  if (u < 1) return b - c2 * (std::sqrt(1 - u * u) - 1);
  u -= 2;
  return c2 * (std::sqrt(1 - u * u) + 1) + b;
}

// The phase of the elastic curves: p / 2pi * asin(c / c) is p / 4 for every c but 0, where the
// quotient has no value; p / 4 is used there as well.
float elastic_phase(float p, float c) { return c > 0 ? p / two_pi * std::asin(c / c) : p / 4; }

float elastic_in(const ease_params&, float t, float b, float c, float d) {
  if (t == 0) return b;
  float u = t / d;
  if (u == 1) return b + c;
  float p = d * 0.3f, s = elastic_phase(p, c);
  u -= 1;
  return b - std::sin((u * d - s) * two_pi / p) * pow2(10 * u) * c;
}
float elastic_out(const ease_params&, float t, float b, float c, float d) {
  if (t == 0) return b;
  float u = t / d;
  if (u == 1) return b + c;
  float p = d * 0.3f, s = elastic_phase(p, c);
  return std::sin((u * d - s) * two_pi / p) * pow2(-10 * u) * c + c + b;
}
float elastic_in_out(const ease_params&, float t, float b, float c, float d) {
  if (t == 0) return b;
  float u = t / (d / 2);
  if (u == 2) return b + c;
  float p = d * 0.45000002f, s = elastic_phase(p, c);
  float v = u - 1, a = (v * d - s) * two_pi / p;
  if (u < 1) return b - 0.5f * std::sin(a) * pow2(10 * v) * c;
  return 0.5f * std::sin(a) * pow2(-10 * v) * c + c + b;
}

// Back curves with the overshoot s, s + 1, S = s * 1.525 and S + 1 as single-precision constants.
struct back_constants {
  float s, s1, big, big1;
};
constexpr back_constants backs[3] = {
    {1.70158f, 2.70158f, 2.5949094f, 3.5949094f},
    {3.40316f, 4.40316f, 5.189819f, 6.189819f},
    {5.10474f, 6.10474f, 7.7847285f, 8.784729f},
};

template <int K>
float back_in(const ease_params&, float t, float b, float c, float d) {
  float u = t / d;
  return c * u * u * (backs[K].s1 * u - backs[K].s) + b;
}
template <int K>
float back_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / d - 1;
  return c * (u * u * (backs[K].s1 * u + backs[K].s) + 1) + b;
}
template <int K>
float back_in_out(const ease_params&, float t, float b, float c, float d) {
  float u = t / (d / 2), c2 = c / 2;
  if (u < 1) return c2 * (backs[K].big1 * u - backs[K].big) * u * u + b;
  float e = u - 2;
  return c2 * ((backs[K].big1 * e + backs[K].big) * e * e + 2) + b;
}

// Three bounces of falling height settling on the end value.
float bounce(float t, float b, float c, float d) {
  float u = t / d, v;
  if (u < 0.36363637f) {
    v = 7.5625f * u * u;
  } else if (u < 0.72727275f) {
    float w = u - 0.54545456f;
    v = 7.5625f * w * w + 0.75f;
  } else if (double(u) < 0.9090909090909091) {
    float w = u - 0.8181818f;
    v = 7.5625f * w * w + 0.9375f;
  } else {
    float w = u - 0.95454544f;
    v = 7.5625f * w * w + 0.984375f;
  }
  return v * c + b;
}
float bounce_in(const ease_params&, float t, float b, float c, float d) { return bounce(t, b, c, d); }
float bounce_out(const ease_params&, float t, float b, float c, float d) { return c - bounce(d - t, 0, c, d) + b; }
float bounce_in_out(const ease_params&, float t, float b, float c, float d) {
  if (t < d / 2) return (c - bounce(d - 2 * t, 0, c, d)) * 0.5f + b;
  return bounce(2 * t - d, 0, c, d) * 0.5f + c * 0.5f + b;
}

// The bezier from (0, 0) to (1, 1), solved for x = t by at most four Newton steps. Newton's steps
// can leave the curve (cubic-bezier(1, 0, 0, 1) jumps far outside [0, 1]); when they end outside
// [0, 1] or more than 1e-4 from t, x(m) = t is bisected on [0, 1], where x rises.
float cubic_bezier(const ease_params& p, float t, float b, float c, float d) {
  if (p.x1 == p.y1 && p.x2 == p.y2) return c * (t / d) + b;
  float ax = 1 - 3 * p.x2 + 3 * p.x1, bx = 3 * p.x2 - 6 * p.x1, cx = 3 * p.x1;
  float ay = 1 - 3 * p.y2 + 3 * p.y1, by = 3 * p.y2 - 6 * p.y1, cy = 3 * p.y1;
  auto x_at = [&](float m) { return ((ax * m + bx) * m + cx) * m; };
  float m = t;
  for (int i = 0; i < 4; ++i) {
    float slope = 3 * ax * m * m + 2 * bx * m + cx;
    if (slope == 0) break;
    m -= (x_at(m) - t) / slope;
  }
  if (!(m >= 0 && m <= 1 && std::fabs(x_at(m) - t) <= 1e-4f)) {
    float lo = 0, hi = 1;
    m = t < 0 ? 0 : t > 1 ? 1 : t;
    if (t > 0 && t < 1) {
      for (int i = 0; i < 40 && hi - lo > 1e-7f; ++i) {
        float mid = (lo + hi) / 2;
        (x_at(mid) < t ? lo : hi) = mid;
      }
      m = (lo + hi) / 2;
    }
  }
  float y = ((ay * m + by) * m + cy) * m;
  return y / d * c + b;
}

// Every curve divides by the duration: one that is not above 0 (or is no number) jumps to the end.
template <function F>
float guarded(const ease_params& p, float t, float b, float c, float d) {
  if (!(d > 0)) return b + c;
  return F(p, t, b, c, d);
}

struct named_curve {
  const char16_t* name;
  function fn;
};
constexpr named_curve table_rows[] = {
    {u"none", guarded<jump>}, {u"inherit", guarded<jump>}, {u"linear", guarded<linear>}, {u"ease", guarded<quad_in_out>},
    {u"ease-in", guarded<cubic_in>}, {u"ease-in-out", guarded<cubic_in_out>}, {u"ease-out", guarded<cubic_out>},
    {u"quad-in", guarded<quad_in>}, {u"quad-out", guarded<quad_out>}, {u"quad-in-out", guarded<quad_in_out>},
    {u"cubic-in", guarded<cubic_in>}, {u"cubic-out", guarded<cubic_out>}, {u"cubic-in-out", guarded<cubic_in_out>},
    {u"quart-in", guarded<quart_in>}, {u"quart-out", guarded<quart_out>}, {u"quart-in-out", guarded<quart_in_out>},
    {u"quint-in", guarded<quint_in>}, {u"quint-out", guarded<quint_out>}, {u"quint-in-out", guarded<quint_in_out>},
    {u"sine-in", guarded<sine_in>}, {u"sine-out", guarded<sine_out>}, {u"sine-in-out", guarded<sine_in_out>},
    {u"expo-in", guarded<expo_in>}, {u"expo-out", guarded<expo_out>}, {u"expo-in-out", guarded<expo_in_out>},
    {u"circ-in", guarded<circ_in>}, {u"circ-out", guarded<circ_out>}, {u"circ-in-out", guarded<circ_in_out>},
    {u"elastic-in", guarded<elastic_in>}, {u"elastic-out", guarded<elastic_out>}, {u"elastic-in-out", guarded<elastic_in_out>},
    {u"back-in", guarded<back_in<0>>}, {u"back-out", guarded<back_out<0>>}, {u"back-in-out", guarded<back_in_out<0>>},
    {u"x-back-in", guarded<back_in<1>>}, {u"x-back-out", guarded<back_out<1>>}, {u"x-back-in-out", guarded<back_in_out<1>>},
    {u"xx-back-in", guarded<back_in<2>>}, {u"xx-back-out", guarded<back_out<2>>}, {u"xx-back-in-out", guarded<back_in_out<2>>},
    {u"bounce-in", guarded<bounce_in>}, {u"bounce-out", guarded<bounce_out>}, {u"bounce-in-out", guarded<bounce_in_out>},
};

// Filled once, on the first lookup (a static local: safe when two threads ask at once); read only
// afterwards.
const tool::hash_table<tool::wstring, function>& names() {
  static const tool::hash_table<tool::wstring, function>* const table = [] {
    auto* t = new tool::hash_table<tool::wstring, function>(32);
    for (const named_curve& row : table_rows) (*t)[tool::wstring(row.name)] = row.fn;
    return t;
  }();
  return *table;
}

// An integer, float or currency argument as a float; false for anything else.
bool number_of(const tool::value& v, float& out) {
  switch (v.type()) {
    case tool::value::t_int:
    case tool::value::t_float:
      out = float(v.get_double());
      return true;
    case tool::value::t_currency:
      out = float(double(v.get_int64()) / 10000.0);
      return true;
    default:
      return false;
  }
}

}  // namespace

function curve(tool::wchars name) {
  const function* f = names().find(tool::wstring(name));
  return f ? *f : nullptr;
}

timing_function by_name(const tool::value& v) {
  timing_function out;
  if (tool::value::is_none(v)) return out;
  if (v.is_string()) {
    out.fn = curve(v.get_chars());
    return out;
  }
  if (!v.is_function()) return out;
  tool::function_value* call = v.get_map();
  if (call->name.view() != tool::wchars(u"cubic-bezier") || call->params.size() != 4) return out;
  float a[4];
  for (int i = 0; i < 4; ++i)
    if (!number_of(call->params.value_at(i), a[i]) || !(a[i] >= 0 && a[i] <= 1)) return out;
  out.fn = guarded<cubic_bezier>;
  out.params = {a[0], a[1], a[2], a[3]};
  return out;
}

bool timing_function::equals(const timing_function& o) const {
  return fn == o.fn && mirrored == o.mirrored && params.x1 == o.params.x1 && params.y1 == o.params.y1 &&
         params.x2 == o.params.x2 && params.y2 == o.params.y2;
}

uint32_t timing_function::hash() const {
  using namespace style_hash;
  uint64_t f = uint64_t(reinterpret_cast<uintptr_t>(fn));
  uint32_t h = fold(fold(mix(uint32_t(f)), mix(uint32_t(f >> 32))), mix(uint32_t(mirrored)));
  for (float x : {params.x1, params.y1, params.x2, params.y2}) h = fold(h, of_float(x));
  return h;
}

}  // namespace html::ease
