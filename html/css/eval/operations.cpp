// What the instructions of style expressions compute: arithmetic, comparisons, the built-in
// functions of the environment and the methods of strings.
#include <cmath>
#include <cstdint>

#include "html/css/eval/errors.h"
#include "html/css/length_from_text.h"
#include "html/css/eval/opcodes.h"
#include "html/css/eval/symbols.h"
#include "html/css/eval/vm.h"
#include "html/css/length_value.h"
#include "tool/async/locale_info.h"
#include "tool/mul_div.h"
#include "tool/unicode.h"

namespace tool::eval {

namespace {

constexpr uint32_t ppx = html::length_value::ppx;

// Two's-complement wrapping int arithmetic.
int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t wrap_sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t wrap_mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// A pixel count as a unit-23 length in thousandths.
value pixels_length(double pixels) { return value::make_length(round_i32(pixels * 1000), ppx); }

wstring text_of(const value& v) { return v.to_string(); }

// Ordinal comparison by code unit: -1, 0 or 1.
int ordinal(wchars a, wchars b) {
  size_t n = a.length < b.length ? a.length : b.length;
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
}

wstring lowered(const wstring& text) {
  wstring r;
  for (char16_t c : text) r += tool::to_lower(c);
  return r;
}

wstring uppered(const wstring& text) {
  wstring r;
  for (char16_t c : text) r += tool::to_upper(c);
  return r;
}

}  // namespace

bool vm::to_pixels(const value& v, int32_t& out) {
  if (v.is_int()) {
    out = v.get_int();
    return true;
  }
  if (v.is_float()) {
    out = trunc_i32(v.get_double());
    return true;
  }
  if (v.is_length()) return env && env->to_pixels(v, out);
  out = 0;
  return true;
}

int32_t vm::int_of(const value& v) {
  int32_t px = 0;
  if (v.is_length() && to_pixels(v, px)) return px;
  return v.get_int();
}

value vm::add(const value& l, const value& r) {
  if (l.is_string() || r.is_string()) return concatenation(l, r);
  if (l.is_float() || r.is_float()) return value(l.get_double() + r.get_double());
  if (l.is_length() || r.is_length()) {
    int32_t a = 0, b = 0;
    if (!to_pixels(l, a) || !to_pixels(r, b)) raise(7);
    return pixels_length(double(a) + double(b));
  }
  if (l.is_int() || r.is_int()) return value(wrap_add(l.get_int(), r.get_int()));
  return concatenation(l, r);
}

value vm::concatenation(const value& l, const value& r) {
  wstring a = text_of(l), b = text_of(r);
  charge(uint64_t(a.length()) + b.length());
  return value(a + b);
}

value vm::arithmetic(uint8_t op, const value& l, const value& r) {
  bool length = l.is_length() || (op != op_div && op != op_mod && r.is_length());
  if (op == op_pow) {
    if (l.is_float() || r.is_float()) return value(std::pow(l.get_double(), r.get_double()));
    if (!l.is_int() && !r.is_int()) raise(1);
    return value(trunc_i32(std::pow(double(l.get_int()), double(r.get_int()))));
  }
  if (length) {
    int32_t a = 0;
    if (!to_pixels(l, a)) raise(7);
    switch (op) {
      case op_div: {
        double d = r.get_double();
        if (d == 0) return value();
        return pixels_length(double(a) / d);
      }
      case op_mod: {
        int32_t d = int_of(r);
        if (d == 0) return value();
        return pixels_length(d == -1 ? 0 : double(a % d));
      }
      default: {
        int32_t b = 0;
        if (!to_pixels(r, b)) raise(7);
        return pixels_length(op == op_sub ? double(a) - double(b) : double(a) * double(b));
      }
    }
  }
  if (l.is_float() || r.is_float()) {
    double a = l.get_double(), b = r.get_double();
    switch (op) {
      case op_sub: return value(a - b);
      case op_mul: return value(a * b);
      case op_div: return b == 0 ? value() : value(a / b);
      default: return b == 0 ? value() : value(std::fmod(a, b));
    }
  }
  if (l.is_int() || r.is_int()) {
    int32_t a = l.get_int(), b = r.get_int();
    switch (op) {
      case op_sub: return value(wrap_sub(a, b));
      case op_mul: return value(wrap_mul(a, b));
      case op_div:
        if (b == 0) return value();
        return value(b == -1 ? wrap_sub(0, a) : a / b);  // INT_MIN / -1 wraps to INT_MIN
      default:
        if (b == 0) return value();
        return value(b == -1 ? 0 : a % b);
    }
  }
  raise(1);
}

value compare(uint8_t op, const value& l, const value& r) {
  if (l.is_undefined() || r.is_undefined()) return value();
  int order;
  if (l.is_float() || r.is_float()) {
    double a = l.get_double(), b = r.get_double();
    switch (op) {
      case op_lt: return value(a < b);
      case op_le: return value(a <= b);
      case op_gt: return value(a > b);
      case op_ge: return value(a >= b);
      case op_eq: return value(a == b);
      default: return value(!(a == b));
    }
  }
  bool ints = l.is_int() || r.is_int();
  if (!ints && (l.is_string() || r.is_string())) {
    wstring a = text_of(l), b = text_of(r);
    if (op == op_eq || op == op_ne) {
      bool same = a.view() == b.view();  // same length, same code units
      return value(op == op_eq ? same : !same);
    }
    order = ordinal(a, b);
  } else if (!ints && (op == op_eq || op == op_ne)) {
    bool same = value::equal(l, r);
    return value(op == op_eq ? same : !same);
  } else {
    int32_t a = l.get_int(), b = r.get_int();
    order = a < b ? -1 : a > b ? 1 : 0;
  }
  switch (op) {
    case op_lt: return value(order < 0);
    case op_le: return value(order <= 0);
    case op_gt: return value(order > 0);
    case op_ge: return value(order >= 0);
    case op_eq: return value(order == 0);
    default: return value(order != 0);
  }
}

bool value_less(const value& a, const value& b) {
  if (a.is_float() || b.is_float()) return a.get_double() < b.get_double();
  if (a.is_int() || b.is_int() || !(a.is_string() || b.is_string())) return a.get_int() < b.get_int();
  return ordinal(text_of(a), text_of(b)) < 0;
}

bool vm::call_builtin(int32_t symbol, const value* args, int32_t argc, value& out) {
  switch (symbol) {
    case sym_length:
      if (argc == 0)
        out = value::make_length(0, ppx);
      else if (args[0].is_string())
        out = html::csss::length_from_text(args[0].get_chars());
      else
        out = pixels_length(int_of(args[0]));
      return true;
    case sym_int:
      out = value(argc ? int_of(args[0]) : 0);
      return true;
    case sym_float:
      out = value(argc ? args[0].get_double() : 0.0);
      return true;
    case sym_min:
    case sym_max: {
      for (int32_t i = 0; i < argc; ++i) charge(text_cost(args[i]));
      out.clear();
      if (argc == 0) return true;
      int32_t best = 0;
      for (int32_t i = 1; i < argc; ++i)
        if (symbol == sym_min ? value_less(args[i], args[best]) : value_less(args[best], args[i])) best = i;
      out = args[best];
      return true;
    }
    case sym_limit:
      for (int32_t i = 0; i < argc; ++i) charge(2 * text_cost(args[i]));
      if (argc == 2) {
        out = value_less(args[0], args[1]) ? args[1] : args[0];
      } else if (argc == 3) {
        out = value_less(args[2], args[0]) ? args[2] : args[0];
        if (value_less(out, args[1])) out = args[1];
      } else {
        raise(12);
      }
      return true;
    case sym_rgb:
    case sym_rgba: {
      if (argc != (symbol == sym_rgb ? 3 : 4)) raise(12);
      uint32_t word = (uint32_t(int_of(args[0])) & 0xFF) | (uint32_t(int_of(args[1])) & 0xFF) << 8 |
                      (uint32_t(int_of(args[2])) & 0xFF) << 16;
      if (symbol == sym_rgba) {
        double alpha = args[3].get_double();
        if (!(alpha >= 0)) alpha = 0;  // NaN too
        if (alpha > 1) alpha = 1;
        word |= uint32_t(255 - int32_t(alpha * 255)) << 24;
      }
      out = value::make_color(word);
      return true;
    }
    case sym_pixels: {
      int32_t px = 0;
      if (argc == 0 || !to_pixels(args[0], px)) px = 0;
      out = value(px);
      return true;
    }
    default:
      return false;
  }
}

bool vm::call_string_method(int32_t symbol, const value& callee, const value* args, int32_t argc,
                            value& out) {
  wstring text = text_of(callee);
  charge(text.length());
  switch (symbol) {
    case sym_to_upper:
      out = value(uppered(text));
      return true;
    case sym_to_lower:
      out = value(lowered(text));
      return true;
    case sym_substr: {
      int64_t n = int64_t(text.length());
      int64_t start = argc > 0 ? args[0].get_int() : 0;
      if (start < 0) start += n;
      int64_t count = argc > 1 ? args[1].get_int() : -1;
      if (start < 0 || start >= n || count > n - start) {
        out = value(wstring());
      } else {
        if (count < 0) count = n - start;
        out = value(text.view().sub(size_t(start), size_t(count)));
      }
      return true;
    }
    case sym_compare: {
      if (argc < 1 || !args[0].is_string()) return false;
      bool ignore_case = argc > 1 && args[1].is_bool() && args[1].get_bool();
      wstring other = args[0].get_string();
      if (ignore_case) {
        // The POSIX locale's collation orders case as a first-level difference, which the flag
        // alone does not lift: both sides are lowered as well.
        text = lowered(text);
        other = lowered(other);
      }
      int r = tool::locale_compare(text, other, ignore_case ? uint32_t(norm_ignore_case) : 0u, wchars());
      if (r < -1) r = ordinal(text, other);  // no collator for the user's locale
      out = value(int32_t(r));
      return true;
    }
    case sym_to_url:
      out = value(text, value::string_url);
      return true;
    default:
      return false;
  }
}

}  // namespace tool::eval
