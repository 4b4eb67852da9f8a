// Conversions to integer, float and string, the saturating narrowing native code uses, and the
// pixel value of a length.
#include "vks/runtime/convert.h"

#include <cmath>
#include <limits>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks {

tool::wstring string_text(value v) {
  if (is_string(v)) return tool::wstring(string_data(v), string_length(v));
  if (is_symbol(v)) {
    std::u16string n = symbol_name(v);
    return tool::wstring(n.data(), n.size());
  }
  return tool::wstring();
}

value to_integer(VM* vm, value v, bool strict, value otherwise) {
  if (is_int(v)) return v;
  if (v == TRUE_VALUE) return int_value(1);
  if (v == FALSE_VALUE || v == UNDEFINED_VALUE || v == NULL_VALUE) return int_value(0);
  if (is_string(v)) {
    tool::slice<char16_t> text(string_data(v), string_length(v));
    if (text.length) {
      int64_t n = text.parse_int64();
      if (text.length == 0 && n >= -2147483648LL && n <= 4294967295LL)
        return int_value(int32_t(uint32_t(uint64_t(n))));
    }
  }
  if (strict) vm->throw_error(err_type_expected, v, "number");
  return otherwise == UNDEFINED_VALUE ? NULL_VALUE : otherwise;
}

value to_float(VM* vm, value v, bool strict, value otherwise) {
  if (is_float(v) || v == NAN_VALUE || v == INF_VALUE) return v;
  if (is_int(v)) return float_value(double(to_int(v)));
  if (v == TRUE_VALUE) return float_value(1.0);
  if (v == FALSE_VALUE) return float_value(0.0);
  if (v == UNDEFINED_VALUE || v == NULL_VALUE) return int_value(0);
  if (is_string(v)) {
    tool::slice<char16_t> text(string_data(v), string_length(v));
    double d = 0;
    if (text.to_double(d)) return float_value(d);
  }
  if (strict) vm->throw_error(err_type_expected, v, "number");
  return otherwise == UNDEFINED_VALUE ? NAN_VALUE : otherwise;
}

value to_string_value(VM* vm, value v) {
  if (is_string(v)) return v;
  tool::wstring text = print_to_string(vm, v);
  return vm->new_string(text.view());
}

int32_t saturate_int(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (d <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(d);
}

float saturate_float(double d) {
  if (std::isnan(d)) return 0.0f;
  constexpr double top = double(std::numeric_limits<float>::max());
  if (d > top) return std::numeric_limits<float>::max();
  if (d < -top) return std::numeric_limits<float>::lowest();
  return float(d);
}

namespace {

// a × b ÷ c with a 64-bit product, rounded to the nearest.
int64_t scale(int64_t a, int64_t b, int64_t c) {
  int64_t p = a * b;
  return p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
}

enum : unsigned { u_px = 7, u_in = 8, u_cm = 9, u_mm = 10, u_pt = 11, u_pc = 12, u_dip = 13 };

bool absolute_unit(unsigned u) { return u >= u_px && u <= u_dip; }

int64_t to_points(int64_t n, unsigned u, int64_t ppi) {
  switch (u) {
    case u_px: return scale(n, 72, ppi);
    case u_in: return n * 72;
    case u_cm: return scale(n, 7200, 254);
    case u_mm: return scale(n, 7200, 2540);
    case u_pt: return n;
    case u_pc: return n * 12;
    default: return scale(n, 72, 96);  // dip
  }
}

int64_t from_points(int64_t p, unsigned u, int64_t ppi) {
  switch (u) {
    case u_px: return scale(p, ppi, 72);
    case u_in: return p / 72;
    case u_cm: return scale(p, 254, 7200);
    case u_mm: return scale(p, 2540, 7200);
    case u_pt: return p;
    case u_pc: return p / 12;
    default: return scale(p, 96, 72);  // dip
  }
}

int64_t ppi_of(VM* vm) {
  int64_t ppi = vm ? vm->pixels_per_inch() : 96;
  return ppi > 0 ? ppi : 96;
}

}  // namespace

bool convert_length(int32_t n, unsigned from, unsigned to, int ppi, int32_t& out) {
  if (from == to) {
    out = n;
    return true;
  }
  if (!absolute_unit(from) || !absolute_unit(to)) return false;
  int64_t dpi = ppi > 0 ? ppi : 96;
  int64_t r = from_points(to_points(n, from, dpi), to, dpi);
  out = r > INT32_MAX ? INT32_MAX : r < INT32_MIN ? INT32_MIN : int32_t(r);
  return true;
}

double length_pixels(VM* vm, value len) {
  int64_t n = to_int(len);
  unsigned u = unit_of(len);
  if (u == u_px || !absolute_unit(u)) return double(n) / 1000;  // others: their own number
  return double(from_points(to_points(n, u, ppi_of(vm)), u_px, ppi_of(vm))) / 1000;
}

bool order_lengths(VM* vm, value left, value right, int& order) {
  int32_t r;
  if (!convert_length(to_int(right), unit_of(right), unit_of(left), int(ppi_of(vm)), r))
    return false;
  int32_t l = to_int(left);
  order = l < r ? -1 : l > r ? 1 : 0;
  return true;
}

}  // namespace vks
