// Float and Integer members. Float results that are NaN or infinite come back as #NaN and #Inf
// (the word's boxing does it); narrowing a double to an Integer saturates, NaN giving 0.
#include "vks/values/numbers.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

bool is_space(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }

std::u16string trimmed(std::u16string t) {
  size_t b = 0, e = t.size();
  while (b < e && is_space(t[b])) ++b;
  while (e > b && is_space(t[e - 1])) --e;
  return t.substr(b, e - b);
}

value default_at(VM* vm, int i) {
  value v = args::at(vm, i);
  return v == VOID_VALUE ? UNDEFINED_VALUE : v;
}

value string_of(VM* vm, const std::string& s) { return vm->new_string_cstr(s.c_str()); }

double float_self(VM* vm, value self) {
  if (!is_float(self) && self != NAN_VALUE) vm->throw_error(err_type_expected, self, "Float");
  return to_float(self);
}

int32_t int_self(VM* vm, value self) {
  if (!is_int(self)) vm->throw_error(err_type_expected, self, "Integer");
  return to_int(self);
}

// ---- min and max

// Folds the arguments (arrays recursively) into `acc`; each item goes through `take`, which
// raises for what it does not accept.
template <typename Take>
void fold_items(VM* vm, value v, Take& take) {
  if (is_array(v)) {
    vm->check_native_stack();
    protector_t hold(vm, v);
    load_array(vm, &v);
    uint32_t n = array_length(v);
    if (n == 0) {
      take(UNDEFINED_VALUE);
      return;
    }
    for (uint32_t i = 0; i < n && i < array_length(v); ++i)
      fold_items(vm, vector_item(word_at(v, aw_items), i), take);
    return;
  }
  take(v);
}

value float_extreme(VM* vm, bool want_max) {
  if (args::count(vm) == 0) return UNDEFINED_VALUE;
  double acc = want_max ? -HUGE_VAL : HUGE_VAL;
  auto take = [&](value v) {
    if (!args::is_number(v)) vm->throw_error(err_type_expected, v, "float");
    double x = args::number(v);
    if (std::isnan(x)) return;
    if (want_max ? x > acc : x < acc) acc = x;
  };
  for (int i = 0; i < args::count(vm); ++i) fold_items(vm, args::at(vm, i), take);
  return float_value(acc);
}

value int_extreme(VM* vm, bool want_max) {
  if (args::count(vm) == 0) return UNDEFINED_VALUE;
  int32_t acc = want_max ? INT32_MIN : INT32_MAX;
  auto take = [&](value v) {
    if (!is_int(v)) vm->throw_error(err_type_expected, v, "integer");
    int32_t x = to_int(v);
    if (want_max ? x > acc : x < acc) acc = x;
  };
  for (int i = 0; i < args::count(vm); ++i) fold_items(vm, args::at(vm, i), take);
  return int_value(acc);
}

// ---- Float

value float_parse(VM* vm, value, value) {
  std::u16string t = trimmed(args::text_at(vm, 0));
  const char16_t* p = t.data();
  double x;
  if (!args::scan_decimal(p, p + t.size(), x)) return default_at(vm, 1);
  return float_value(x);
}

value float_to_float(VM* vm, value self, value) {
  float_self(vm, self);
  return self;
}

// Truncation that takes a value within one epsilon below the next integer as that integer.
value float_to_integer(VM* vm, value self, value) {
  double d = float_self(vm, self);
  if (std::isnan(d)) return int_value(0);
  double n = std::trunc(d);
  if (d > 0 && (n + 1) - d < DBL_EPSILON) n += 1;
  else if (d <= 0 && d - (n - 1) < DBL_EPSILON) n -= 1;
  return int_value(saturate_int(n));
}

value float_to_string(VM* vm, value self, value) {
  double d = float_self(vm, self);
  if (std::isnan(d)) return string_of(vm, "#NAN");
  if (d == DBL_MAX) return string_of(vm, "1.#INF");
  if (d == -DBL_MAX) return string_of(vm, "-1.#INF");
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.12f", d);
  std::string text = buffer;
  size_t point = text.find('.');
  if (point != std::string::npos) {
    while (text.size() > point + 2 && text.back() == '0') text.pop_back();
  }
  return string_of(vm, text);
}

value float_is_nan(VM* vm, value self, value) { return bool_value(std::isnan(float_self(vm, self))); }
value float_is_finite(VM* vm, value self, value) {
  return bool_value(std::isfinite(float_self(vm, self)));
}
value float_min(VM* vm, value, value) { return float_extreme(vm, false); }
value float_max(VM* vm, value, value) { return float_extreme(vm, true); }
value float_morph(VM* vm, value, value) {
  double a = args::number_at(vm, 0), b = args::number_at(vm, 1), t = args::number_at(vm, 2);
  return float_value(a + (b - a) * t);
}

native_method_def float_methods[] = {
    VKS_METHOD("parse", float_parse),          VKS_METHOD("toFloat", float_to_float),
    VKS_METHOD("toInteger", float_to_integer), VKS_METHOD("toString", float_to_string),
    VKS_METHOD("toHtmlString", float_to_string), VKS_METHOD("toUrlString", float_to_string),
    VKS_METHOD("toCssString", float_to_string), VKS_METHOD("isNaN", float_is_nan),
    VKS_METHOD("isFinite", float_is_finite),   VKS_METHOD("min", float_min),
    VKS_METHOD("max", float_max),              VKS_METHOD("morph", float_morph),
    VKS_END_METHODS};

value constant_of(VM*, value, value data) { return data; }
#define VKS_CONSTANT(name, v) {nullptr, 0, name, constant_of, nullptr, v}
native_property_def float_constants[] = {VKS_CONSTANT("MAX", float_value(DBL_MAX)),
                                         VKS_CONSTANT("MIN", float_value(-DBL_MAX)),
                                         VKS_END_PROPERTIES};

// ---- Integer

int digit_value(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

value int_parse(VM* vm, value, value) {
  std::u16string t = trimmed(args::text_at(vm, 0));
  int radix = 10;
  if (args::given(vm, 2)) {
    value r = args::at(vm, 2);
    if (!is_int(r)) vm->throw_error(err_type_expected, r, "integer");
    radix = to_int(r);
  }
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) negative = t[i++] == u'-';
  auto hex_prefix = [&] {
    return i + 1 < t.size() && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X');
  };
  if (radix == 0) {
    if (hex_prefix()) {
      radix = 16;
      i += 2;
    } else if (i < t.size() && t[i] == u'0') {
      radix = 8;
    } else {
      radix = 10;
    }
  } else if (radix == 16 && hex_prefix()) {
    i += 2;
  }
  if (radix < 2 || radix > 36) return default_at(vm, 1);
  uint64_t magnitude = 0;
  bool any = false;
  for (; i < t.size() && digit_value(t[i]) < radix; ++i, any = true)
    if (magnitude <= 0xFFFFFFFFull) magnitude = magnitude * unsigned(radix) + digit_value(t[i]);
  if (!any) return default_at(vm, 1);
  // Up to 32 bits the pattern is kept ("ffffffff" is -1); beyond that the number saturates.
  if (magnitude > 0xFFFFFFFFull) return int_value(negative ? INT32_MIN : INT32_MAX);
  uint32_t bits = uint32_t(magnitude);
  return int_value(int32_t(negative ? 0u - bits : bits));
}

value int_to_float(VM* vm, value self, value) { return float_value(double(int_self(vm, self))); }
value int_to_integer(VM* vm, value self, value) {
  int_self(vm, self);
  return self;
}

value int_to_string(VM* vm, value self, value) {
  int32_t n = int_self(vm, self);
  int radix = 10;
  if (args::given(vm, 0)) {
    value r = args::at(vm, 0);
    if (!is_int(r)) return UNDEFINED_VALUE;
    radix = to_int(r);
  }
  char buffer[24];
  switch (radix) {
    case 8: std::snprintf(buffer, sizeof buffer, "%o", unsigned(uint32_t(n))); break;
    case 10: std::snprintf(buffer, sizeof buffer, "%d", n); break;
    case 16: std::snprintf(buffer, sizeof buffer, "%x", unsigned(uint32_t(n))); break;
    default: return UNDEFINED_VALUE;
  }
  return string_of(vm, buffer);
}

value int_min(VM* vm, value, value) { return int_extreme(vm, false); }
value int_max(VM* vm, value, value) { return int_extreme(vm, true); }

value int_limit(VM* vm, value self, value) {
  int32_t n = int_self(vm, self);
  value lo = args::at(vm, 0), hi = args::at(vm, 1);
  if (!is_int(lo)) vm->throw_error(err_type_expected, lo, "integer");
  if (!is_int(hi)) vm->throw_error(err_type_expected, hi, "integer");
  if (to_int(hi) < to_int(lo)) return UNDEFINED_VALUE;
  return int_value(n < to_int(lo) ? to_int(lo) : n > to_int(hi) ? to_int(hi) : n);
}

native_method_def int_methods[] = {
    VKS_METHOD("parse", int_parse),         VKS_METHOD("toFloat", int_to_float),
    VKS_METHOD("toInteger", int_to_integer), VKS_METHOD("toString", int_to_string),
    VKS_METHOD("toHtmlString", int_to_string), VKS_METHOD("toUrlString", int_to_string),
    VKS_METHOD("toCssString", int_to_string), VKS_METHOD("min", int_min),
    VKS_METHOD("max", int_max),             VKS_METHOD("limit", int_limit),
    VKS_END_METHODS};
native_property_def int_constants[] = {VKS_CONSTANT("MAX", int_value(INT32_MAX)),
                                       VKS_CONSTANT("MIN", int_value(INT32_MIN)),
                                       VKS_END_PROPERTIES};

// n[i]: bit i for 0-31, undefined for any other key.
value int_get_item(VM*, value n, value key) {
  if (!is_int(key) || to_int(key) < 0 || to_int(key) > 31) return UNDEFINED_VALUE;
  return bool_value((uint32_t(to_int(n)) >> to_int(key)) & 1);
}

// for (i in n): 0 … n − 1; the cursor holds the next number.
value int_next(VM* vm, value* cursor, value n, int) {
  int32_t i = *cursor == VOID_VALUE ? 0 : to_int(*cursor);
  if (i >= to_int(n)) return VOID_VALUE;
  *cursor = int_value(i + 1);
  return make_value_list2(vm, int_value(i), int_value(i));
}

}  // namespace

void install_number_records() {
  integer_dispatch.get_item = int_get_item;
  integer_dispatch.next = int_next;
}

void define_number_classes(VM* vm) {
  vm->add_methods(&vm->float_class, float_methods);
  vm->add_properties(&vm->float_class, float_constants);
  vm->add_methods(&vm->integer_class, int_methods);
  vm->add_properties(&vm->integer_class, int_constants);
}

}  // namespace vks
