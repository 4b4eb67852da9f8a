// Text-to-value conversion: the most specific value of a text, and numbers with unit suffixes.
#include <climits>
#include <cmath>

#include "tool/date_time.h"
#include "tool/mul_div.h"
#include "tool/units.h"
#include "tool/value.h"

namespace tool {

namespace {

bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An optional sign followed by a digit.
bool begins_with_integer(wchars t) {
  size_t i = t.length && (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
  return i < t.length && is_digit(t[i]);
}

// The whole text is an optional sign and digits whose value fits an int32.
bool whole_integer(wchars t, int32_t& out) {
  if (!begins_with_integer(t)) return false;
  bool negative = t[0] == u'-';
  size_t i = t[0] == u'+' || t[0] == u'-' ? 1 : 0;
  int64_t n = 0;
  for (; i < t.length; ++i) {
    if (!is_digit(t[i])) return false;
    n = n * 10 + (t[i] - u'0');
    if (n > int64_t(INT32_MAX) + 1) return false;
  }
  if (negative) n = -n;
  if (n > INT32_MAX) return false;
  out = int32_t(n);
  return true;
}

// The whole text is a number: sign, digits with at most one point (a digit on one side of it)
// and an exponent, as the number reader takes them.
bool whole_number(wchars t, double& out) {
  size_t i = t.length && (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
  bool digit_first = i < t.length && is_digit(t[i]);
  bool point_digit = i + 1 < t.length && t[i] == u'.' && is_digit(t[i + 1]);
  if (!digit_first && !point_digit) return false;
  wchars rest = t;
  out = rest.parse_double(0);
  return rest.empty();
}

// Thousandths of x, truncated and held within int32.
int32_t thousandths(double x) { return trunc_i32(x * 1000); }

struct length_suffix {
  const char16_t* text;
  uint32_t unit;
};

// Longer suffixes before those they begin with ("%%" before "%").
const length_suffix length_suffixes[] = {
    {u"%%", unit_star}, {u"%", unit_percent}, {u"*", unit_star},    {u"fx", unit_star},
    {u"em", unit_em},   {u"ex", unit_ex},     {u"px", unit_px},     {u"pt", unit_pt},
    {u"pc", unit_pc},   {u"pr", unit_percent}, {u"in", unit_in},    {u"cm", unit_cm},
    {u"mm", unit_mm},   {u"dip", unit_dip},   {u"vmin", unit_vmin}, {u"vmax", unit_vmax},
    {u"vw", unit_vw},   {u"vh", unit_vh},
};

constexpr double degrees_per_radian = 57.2957795;

}  // namespace

value value::parse_number_with_unit(wchars text) {
  int32_t n = 0;
  if (whole_integer(text, n)) return value(n);
  if (!begins_with_integer(text)) return value();
  wchars suffix = text;
  double x = suffix.parse_double(0);
  if (suffix.empty()) return value(x);
  for (const length_suffix& s : length_suffixes) {
    if (!suffix.starts_with(wchars(s.text))) continue;
    // "%%" is a share of 100: 50%% is half a flex unit
    double scaled = s.text[0] == u'%' && s.text[1] == u'%' ? x / 100 : x;
    return make_length(thousandths(scaled), s.unit);
  }
  if (suffix.starts_with(wchars(u"deg"))) return make_angle(x / degrees_per_radian, angle_deg);
  if (suffix.starts_with(wchars(u"rad"))) return make_angle(x, angle_rad);
  if (suffix.starts_with(wchars(u"grad"))) return make_angle(x * 0.015707963, angle_grad);
  if (suffix.starts_with(wchars(u"turn"))) return make_angle(x * 360 / degrees_per_radian, angle_turn);
  if (suffix.starts_with(wchars(u"ms"))) return make_duration(x / 1000, duration_ms);
  if (suffix.starts_with(wchars(u"s"))) return make_duration(x, duration_s);
  return value();
}

value value::parse_auto(wchars text) {
  if (text.empty()) return value();
  wchars t = text.trim();
  if (t.empty()) return value(text);
  int32_t n = 0;
  if (whole_integer(t, n)) return value(n);
  double d = 0;
  if (whole_number(t, d)) return value(d);
  if (t == wchars(u"true")) return value(true);
  if (t == wchars(u"null")) return make_null();
  if (t == wchars(u"false")) return value(false);
  int64_t ticks = 0;
  unsigned parts = 0;
  if (date_time::parse_iso(t, ticks, parts) && (parts & (DT_HAS_DATE | DT_HAS_TIME)))
    return make_date(ticks, parts);
  value with_unit = parse_number_with_unit(t);
  if (!with_unit.is_undefined()) return with_unit;
  return value(text);
}

value value::parse_string(wchars text) { return value(text); }

value value::parse_integer(wchars text) {
  int32_t n = 0;
  if (whole_integer(text, n)) return value(n);
  return value(text);
}

value value::parse_float(wchars text) {
  double d = 0;
  if (whole_number(text, d)) return value(d);
  return value(text);
}

value value::parse_numeric(wchars text) {
  int32_t n = 0;
  if (whole_integer(text, n)) return value(n);
  double d = 0;
  if (whole_number(text, d)) return value(d);
  return value(text);
}

}  // namespace tool
