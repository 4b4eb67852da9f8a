// Duration, Angle and Length: parsing, printing, interpolation, the arithmetic the interpreter
// hands over when one of them is the left operand, and the global constructors. Every double
// narrowed into a word saturates (NaN gives 0), and every scaling is a 64-bit product.
#include "vks/values/units.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "html/css/length_from_text.h"
#include "tool/units.h"
#include "tool/utf8.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/native.h"
#include "vks/runtime/opcodes.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

constexpr double degrees_per_radian = 57.2957795;
constexpr double radians_per_grad = 0.015707963;

// ---- Conversions

int32_t clamp32(int64_t n) {
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return int32_t(n);
}

// A truncated double in a word: saturated, NaN 0.
int32_t narrow(double d) { return saturate_int(d); }

value duration_of(double seconds) { return unit_value(tag_duration, narrow(seconds * 1000), 0); }
value angle_of(double radians) { return unit_value(tag_angle, narrow(radians * 10000), 0); }
double seconds_of(value d) { return to_int(d) / 1000.0; }
double radians_of(value a) { return to_int(a) / 10000.0; }

// An angle number in one of the recorded units, in radians.
double to_radians(double x, unsigned unit) {
  switch (unit) {
    case tool::angle_deg: return x / degrees_per_radian;
    case tool::angle_grad: return x * radians_per_grad;
    case tool::angle_turn: return x * 360 / degrees_per_radian;
    default: return x;
  }
}

// ---- Unit symbols of lengths

struct unit_name {
  unsigned code;
  const char* name;
  bool settable;  // accepted by make and toFloat
};
constexpr unit_name unit_names[] = {
    {tool::unit_em, "em", true},  {tool::unit_ex, "ex", true},   {tool::unit_percent, "pr", true},
    {tool::unit_star, "fx", true}, {tool::unit_px, "px", true},  {tool::unit_in, "in", true},
    {tool::unit_cm, "cm", true},  {tool::unit_mm, "mm", true},   {tool::unit_pt, "pt", true},
    {tool::unit_pc, "pc", true},  {tool::unit_dip, "dip", true}, {tool::unit_rem, "rem", false},
    {tool::unit_ppx, "ppx", false},
};

// The code of a unit symbol that make and toFloat take; error 6 otherwise.
unsigned settable_unit(VM* vm, value sym) {
  if (is_symbol(sym)) {
    std::u16string name = symbol_name(sym);
    for (const unit_name& u : unit_names)
      if (u.settable && name == std::u16string(u.name, u.name + std::char_traits<char>::length(u.name)))
        return u.code;
  }
  vm->throw_error(err_type_expected, sym, "only unit symbol");
}

// ---- Printing

// Durations and Angles print their number with C's "%.2g" (two significant digits, an exponent
// from 100 on: 250ms prints 2.5e+02ms) and the unit they were written in.
tool::wstring number_with_unit(double x, const char* unit) {
  char buffer[64];
  int n = std::snprintf(buffer, sizeof buffer, "%.2g%s", x, unit);
  return tool::wstring(tool::from_utf8(tool::chars(buffer, size_t(n > 0 ? n : 0))));
}

tool::wstring duration_text(value v) {
  if (unit_of(v) == tool::duration_ms) return number_with_unit(double(to_int(v)), "ms");
  return number_with_unit(seconds_of(v), "s");
}

tool::wstring angle_text(value v) {
  double r = radians_of(v);
  switch (unit_of(v)) {
    case tool::angle_deg: return number_with_unit(r * degrees_per_radian, "deg");
    case tool::angle_grad: return number_with_unit(r / radians_per_grad, "grad");
    case tool::angle_turn: return number_with_unit(r * degrees_per_radian / 360, "turn");
    default: return number_with_unit(r, "rad");
  }
}

bool print_duration(VM*, value v, stream* out, int) {
  tool::wstring t = duration_text(v);
  return out->put_chars(t.c_str(), t.length());
}

bool print_angle(VM*, value v, stream* out, int) {
  tool::wstring t = angle_text(v);
  return out->put_chars(t.c_str(), t.length());
}

const char* length_print_suffix(unsigned unit) {
  switch (unit) {
    case tool::unit_em: return "em";
    case tool::unit_ex: return "ex";
    case tool::unit_percent: return "pr";
    case tool::unit_star: return "fx";
    case tool::unit_px: return "px";
    case tool::unit_in: return "in";
    case tool::unit_cm: return "cm";
    case tool::unit_mm: return "mm";
    case tool::unit_pt: return "pt";
    case tool::unit_pc: return "pc";
    case tool::unit_dip: return "dip";
    case tool::unit_rem: return "rem";
    case tool::unit_ppx: return "ppx";
    case tool::unit_ch: return "ch";
    default: return nullptr;
  }
}

// n thousandths with up to three decimals: 2500 "2.5", -1 "-0.001".
std::string thousandths_text(int32_t n) {
  int64_t m = n < 0 ? -int64_t(n) : int64_t(n);
  std::string text = (n < 0 ? "-" : "") + std::to_string(m / 1000);
  if (int64_t f = m % 1000) {
    std::string digits = std::to_string(1000 + f).substr(1);
    while (digits.back() == '0') digits.pop_back();
    text += "." + digits;
  }
  return text;
}

bool print_length(VM*, value v, stream* out, int) {
  unsigned unit = unit_of(v);
  int32_t n = to_int(v);
  if (unit == tool::unit_zero && n == 0) return out->put_str("0");
  if (unit == tool::unit_keyword) {
    tool::wchars keyword = tool::length_keyword(n);
    if (!keyword) return out->put_chars(tool::not_a_length_unit, 19);
    return out->put_str("\"") && out->put_chars(keyword.start, keyword.length) && out->put_str("\"");
  }
  const char* suffix = length_print_suffix(unit);
  if (!suffix) return out->put_chars(tool::not_a_length_unit, 19);
  return out->put_str(thousandths_text(n).c_str()) && out->put_str(suffix);
}

value text_value(VM* vm, const tool::wstring& t) { return vm->new_string(t.c_str(), t.length()); }

// ---- Operators

value duration_op(VM*, int op, value left, value right) {
  double s = seconds_of(left);
  if (is_int(right)) {
    double n = to_int(right);
    double step = unit_of(left) == tool::duration_ms ? n / 1000 : n;
    switch (op) {
      case op_ADD: return duration_of(s + step);
      case op_SUB: return duration_of(s - step);
      case op_MUL: return duration_of(s * n);
      case op_DIV: return n == 0 ? duration_of(0) : duration_of(s / n);
      default: return 0;
    }
  }
  if (args::is_number(right)) {
    double f = args::number(right);
    switch (op) {
      case op_ADD: return duration_of(s + f);
      case op_SUB: return duration_of(s - f);
      case op_MUL: return duration_of(s * f);
      case op_DIV: return f == 0 ? duration_of(0) : duration_of(s / f);
      default: return 0;
    }
  }
  if (has_tag(right, tag_duration)) {
    int64_t a = to_int(left), b = to_int(right);
    if (op == op_ADD) return unit_value(tag_duration, clamp32(a + b), 0);
    if (op == op_SUB) return unit_value(tag_duration, clamp32(a - b), 0);
  }
  return 0;
}

value angle_op(VM*, int op, value left, value right) {
  double r = radians_of(left);
  if (is_int(right) || args::is_number(right)) {
    double n = args::number(right);
    double step = is_int(right) ? to_radians(n, unit_of(left)) : n;
    switch (op) {
      case op_ADD: return angle_of(r + step);
      case op_SUB: return angle_of(r - step);
      case op_MUL: return angle_of(r * n);
      case op_DIV: return n == 0 ? angle_of(0) : angle_of(r / n);
      default: return 0;
    }
  }
  if (has_tag(right, tag_angle)) {
    int64_t a = to_int(left), b = to_int(right);
    if (op == op_ADD) return unit_value(tag_angle, clamp32(a + b), 0);
    if (op == op_SUB) return unit_value(tag_angle, clamp32(a - b), 0);
  }
  return 0;
}

value length_op(VM* vm, int op, value left, value right) {
  unsigned unit = unit_of(left);
  int64_t n = to_int(left);
  auto length = [unit](int64_t x) { return unit_value(tag_length, clamp32(x), unit); };
  if (is_int(right)) {
    int64_t k = to_int(right);
    switch (op) {
      case op_ADD: return length(n + k * 1000);
      case op_SUB: return length(n - k * 1000);
      case op_MUL: return length(n * k);
      case op_DIV: return length(k == 0 ? 0 : n / k);
      case op_REM: return length(k == 0 ? 0 : n % (k * 1000));
      default: return 0;
    }
  }
  if (args::is_number(right)) {
    double f = args::number(right), v = double(n) / 1000;
    switch (op) {
      case op_ADD: return unit_value(tag_length, narrow((v + f) * 1000), unit);
      case op_SUB: return unit_value(tag_length, narrow((v - f) * 1000), unit);
      case op_MUL: return unit_value(tag_length, narrow(v * f * 1000), unit);
      case op_DIV: return unit_value(tag_length, f == 0 ? 0 : narrow(v / f * 1000), unit);
      default: return 0;
    }
  }
  if (has_tag(right, tag_length) && (op == op_ADD || op == op_SUB)) {
    int32_t r = to_int(right);
    if (unit_of(right) != unit &&
        !convert_length(to_int(right), unit_of(right), unit, vm->pixels_per_inch(), r))
      vm->throw_error(err_type_expected, right, "length conversion is unavailable");
    return length(op == op_ADD ? n + r : n - r);
  }
  return 0;
}

// ---- Shared member helpers

value self_of(VM* vm, value self, unsigned tag, const char* name) {
  if (!has_tag(self, tag)) vm->throw_error(err_type_expected, self, name);
  return self;
}

value arg_of(VM* vm, int i, unsigned tag, const char* name) {
  value v = args::at(vm, i);
  if (!has_tag(v, tag)) vm->throw_error(err_type_expected, v, name);
  return v;
}

value default_at(VM* vm, int i) {
  value v = args::at(vm, i);
  return v == VOID_VALUE ? UNDEFINED_VALUE : v;
}

// The text argument of a parse, with its end.
std::u16string parse_text(VM* vm) { return args::text_at(vm, 0); }

// ---- Duration

value duration_parse(VM* vm, value, value) {
  std::u16string t = parse_text(vm);
  const char16_t* p = t.data();
  const char16_t* end = p + t.size();
  double x;
  if (!args::scan_decimal(p, end, x)) return default_at(vm, 1);
  if (p < end && *p == u's') return unit_value(tag_duration, narrow(x * 1000), tool::duration_s);
  if (end - p >= 2 && p[0] == u'm' && p[1] == u's')
    return unit_value(tag_duration, narrow(x), tool::duration_ms);
  return default_at(vm, 1);
}

value duration_morph(VM* vm, value, value) {
  double a = seconds_of(arg_of(vm, 0, tag_duration, "Duration"));
  double b = seconds_of(arg_of(vm, 1, tag_duration, "Duration"));
  double t = args::number_at(vm, 2);
  return duration_of(a + (b - a) * t);
}

value duration_to_float(VM* vm, value self, value) {
  return float_value(seconds_of(self_of(vm, self, tag_duration, "Duration")));
}
value duration_to_integer(VM* vm, value self, value) {
  return int_value(to_int(self_of(vm, self, tag_duration, "Duration")));
}
value duration_to_string(VM* vm, value self, value) {
  self_of(vm, self, tag_duration, "Duration");
  return text_value(vm, duration_text(self));
}
value duration_seconds(VM* vm, value self, value) {
  return float_value(seconds_of(self_of(vm, self, tag_duration, "Duration")));
}
value duration_milliseconds(VM* vm, value self, value) {
  return float_value(double(to_int(self_of(vm, self, tag_duration, "Duration"))));
}

native_method_def duration_methods[] = {
    VKS_METHOD("parse", duration_parse),         VKS_METHOD("morph", duration_morph),
    VKS_METHOD("toFloat", duration_to_float),    VKS_METHOD("toInteger", duration_to_integer),
    VKS_METHOD("toString", duration_to_string),  VKS_METHOD("toCssString", duration_to_string),
    VKS_METHOD("toHtmlString", duration_to_string), VKS_METHOD("toUrlString", duration_to_string),
    VKS_END_METHODS};
native_property_def duration_properties[] = {
    VKS_PROPERTY("seconds", duration_seconds, nullptr),
    VKS_PROPERTY("milliseconds", duration_milliseconds, nullptr), VKS_END_PROPERTIES};

// ---- Angle

value angle_parse(VM* vm, value, value) {
  std::u16string t = parse_text(vm);
  const char16_t* p = t.data();
  const char16_t* end = p + t.size();
  double x;
  if (!args::scan_decimal(p, end, x)) return default_at(vm, 1);
  std::u16string rest(p, end);
  struct prefix {
    const char16_t* text;
    unsigned unit;
  };
  static const prefix prefixes[] = {{u"rad", tool::angle_rad},
                                    {u"deg", tool::angle_deg},
                                    {u"turn", tool::angle_turn},
                                    {u"grad", tool::angle_grad}};
  for (const prefix& pr : prefixes)
    if (rest.starts_with(pr.text))
      return unit_value(tag_angle, narrow(to_radians(x, pr.unit) * 10000), pr.unit);
  return default_at(vm, 1);
}

value angle_morph(VM* vm, value, value) {
  double a = radians_of(arg_of(vm, 0, tag_angle, "Angle"));
  double b = radians_of(arg_of(vm, 1, tag_angle, "Angle"));
  double t = args::number_at(vm, 2);
  return angle_of(a + (b - a) * t);
}

value angle_to_float(VM* vm, value self, value) {
  return float_value(radians_of(self_of(vm, self, tag_angle, "Angle")));
}
value angle_to_integer(VM* vm, value self, value) {
  return int_value(narrow(radians_of(self_of(vm, self, tag_angle, "Angle")) * degrees_per_radian));
}
value angle_to_string(VM* vm, value self, value) {
  self_of(vm, self, tag_angle, "Angle");
  return text_value(vm, angle_text(self));
}
value angle_radians(VM* vm, value self, value) {
  return float_value(radians_of(self_of(vm, self, tag_angle, "Angle")));
}
value angle_degrees(VM* vm, value self, value) {
  return float_value(radians_of(self_of(vm, self, tag_angle, "Angle")) * degrees_per_radian);
}

native_method_def angle_methods[] = {
    VKS_METHOD("parse", angle_parse),         VKS_METHOD("morph", angle_morph),
    VKS_METHOD("toFloat", angle_to_float),    VKS_METHOD("toInteger", angle_to_integer),
    VKS_METHOD("toString", angle_to_string),  VKS_METHOD("toCssString", angle_to_string),
    VKS_METHOD("toHtmlString", angle_to_string), VKS_METHOD("toUrlString", angle_to_string),
    VKS_END_METHODS};
native_property_def angle_properties[] = {VKS_PROPERTY("radians", angle_radians, nullptr),
                                          VKS_PROPERTY("degrees", angle_degrees, nullptr),
                                          VKS_END_PROPERTIES};

// ---- Length

// The number of a unit constructor: an Integer or a Float (#NaN included), in thousandths.
int32_t length_number(VM* vm, value v) {
  if (!args::is_number(v)) vm->throw_error(err_type_expected, v, "only integer or float");
  return narrow(args::number(v) * 1000);
}

value length_make(VM* vm, value, value) {
  value sym = args::at(vm, 1);
  int32_t n = length_number(vm, args::at(vm, 0));
  if (!is_symbol(sym) || sym == VOID_VALUE || sym == UNDEFINED_VALUE || sym == NULL_VALUE ||
      is_bool(sym))
    vm->throw_error(err_type_expected, sym, "Symbol");
  return unit_value(tag_length, n, settable_unit(vm, sym));
}

value length_parse(VM* vm, value, value) {
  std::u16string t = parse_text(vm);
  tool::wchars text(t.data(), t.size());
  tool::value v = html::csss::length_from_text(text);
  if (v.type() == tool::value::t_length)
    return unit_value(tag_length, v.get_length_thousandths(), v.units());
  int32_t whole;
  tool::wchars digits = text;
  if (!t.empty() && digits.parse_int(whole) && digits.length == 0)
    return unit_value(tag_length, narrow(double(whole) * 1000), tool::unit_px);
  return default_at(vm, 1);
}

value length_morph(VM* vm, value, value) {
  value a = arg_of(vm, 0, tag_length, "Length");
  value b = arg_of(vm, 1, tag_length, "Length");
  double t = args::number_at(vm, 2);
  unsigned unit = unit_of(a);
  if (unit_of(b) != unit) {
    if (to_int(a) == 0) unit = unit_of(b);
    else if (to_int(b) != 0) vm->throw_error(err_text, "Length.morph - incompatible values");
  }
  double x = to_int(a) + (double(to_int(b)) - to_int(a)) * t;
  return unit_value(tag_length, narrow(x), unit);
}

value length_to_float(VM* vm, value self, value) {
  self_of(vm, self, tag_length, "Length");
  if (!args::given(vm, 0)) return float_value(to_int(self) / 1000.0);
  unsigned unit = settable_unit(vm, args::at(vm, 0));
  int32_t converted;
  if (convert_length(to_int(self), unit_of(self), unit, vm->pixels_per_inch(), converted))
    return float_value(converted / 1000.0);
  if (args::count(vm) > 1) return args::at(vm, 1);
  return float_value(to_int(self) / 1000.0);
}

value length_to_integer(VM* vm, value self, value) {
  self_of(vm, self, tag_length, "Length");
  unsigned u = unit_of(self);
  bool numeric = (u >= 1 && u <= 4) || (u >= 7 && u <= 13) || (u >= 16 && u <= 19) ||
                 u == tool::unit_ppx;
  return int_value(numeric ? to_int(self) / 1000 : 0);
}

value length_to_string(VM* vm, value self, value) {
  self_of(vm, self, tag_length, "Length");
  return text_value(vm, tool::length_to_string(to_int(self), unit_of(self)));
}

value length_units(VM* vm, value self, value) {
  self_of(vm, self, tag_length, "Length");
  for (const unit_name& u : unit_names)
    if (u.code == unit_of(self)) return symbol_of(u.name);
  return UNDEFINED_VALUE;
}

native_method_def length_methods[] = {
    VKS_METHOD("make", length_make),          VKS_METHOD("parse", length_parse),
    VKS_METHOD("morph", length_morph),        VKS_METHOD("toFloat", length_to_float),
    VKS_METHOD("toInteger", length_to_integer), VKS_METHOD("toString", length_to_string),
    VKS_METHOD("toHtmlString", length_to_string), VKS_METHOD("toUrlString", length_to_string),
    VKS_METHOD("toCssString", length_to_string), VKS_END_METHODS};
native_property_def length_properties[] = {VKS_PROPERTY("units", length_units, nullptr),
                                           VKS_END_PROPERTIES};

// ---- Global constructors

// The unit code rides in the method record's data word.
value unit_function(VM* vm, value, value data) {
  if (args::count(vm) < 1) vm->throw_error(err_arg_count, UNDEFINED_VALUE);
  return unit_value(tag_length, length_number(vm, args::at(vm, 0)), unsigned(to_int(data)));
}

value angle_function(VM* vm, value, value data) {
  value v = args::at(vm, 0);
  if (!args::is_number(v)) vm->throw_error(err_type_expected, v, "only integer or float");
  unsigned unit = unsigned(to_int(data));
  return unit_value(tag_angle, narrow(to_radians(args::number(v), unit) * 10000), unit);
}

#define VKS_UNIT_FN(name, fn, code) {nullptr, 0, name, fn, 0, int_value(code)}
native_method_def unit_globals[] = {
    VKS_UNIT_FN("px", unit_function, tool::unit_px),
    VKS_UNIT_FN("pt", unit_function, tool::unit_pt),
    VKS_UNIT_FN("pc", unit_function, tool::unit_pc),
    VKS_UNIT_FN("in", unit_function, tool::unit_in),
    VKS_UNIT_FN("em", unit_function, tool::unit_em),
    VKS_UNIT_FN("ex", unit_function, tool::unit_ex),
    VKS_UNIT_FN("ch", unit_function, tool::unit_ch),
    VKS_UNIT_FN("pr", unit_function, tool::unit_percent),
    VKS_UNIT_FN("fx", unit_function, tool::unit_star),
    VKS_UNIT_FN("mm", unit_function, tool::unit_mm),
    VKS_UNIT_FN("cm", unit_function, tool::unit_cm),
    VKS_UNIT_FN("rem", unit_function, tool::unit_rem),
    VKS_UNIT_FN("dip", unit_function, tool::unit_dip),
    VKS_UNIT_FN("ppx", unit_function, tool::unit_ppx),
    VKS_METHOD("length", length_make),
    VKS_UNIT_FN("rad", angle_function, tool::angle_rad),
    VKS_UNIT_FN("deg", angle_function, tool::angle_deg),
    VKS_END_METHODS};

}  // namespace

void install_unit_records() {
  duration_dispatch.op = duration_op;
  angle_dispatch.op = angle_op;
  length_dispatch.op = length_op;
  duration_dispatch.print = print_duration;
  angle_dispatch.print = print_angle;
  length_dispatch.print = print_length;
}

void define_unit_classes(VM* vm) {
  vm->add_methods(&vm->duration_class, duration_methods);
  vm->add_properties(&vm->duration_class, duration_properties);
  vm->add_methods(&vm->angle_class, angle_methods);
  vm->add_properties(&vm->angle_class, angle_properties);
  vm->add_methods(&vm->length_class, length_methods);
  vm->add_properties(&vm->length_class, length_properties);
  value ns = vm->global_namespace();
  vm->add_methods(&ns, unit_globals);
}

}  // namespace vks
