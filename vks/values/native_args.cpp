// Argument readers shared by the value classes.
#include "vks/values/native_args.h"

#include "vks/runtime/convert.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"

namespace vks::args {

double number_at(VM* vm, int i, const char* expected) {
  value v = at(vm, i);
  if (!is_number(v)) vm->throw_error(err_type_expected, v, expected);
  return number(v);
}

double number_or(VM* vm, int i, double otherwise, const char* expected) {
  return given(vm, i) ? number_at(vm, i, expected) : otherwise;
}

std::u16string text_at(VM* vm, int i) {
  value v = at(vm, i);
  if (!is_string(v) && !is_symbol(v)) vm->throw_error(err_type_expected, v, "string");
  tool::wstring t = string_text(v);
  return std::u16string(t.c_str(), t.length());
}

}  // namespace vks::args

#include <charconv>
#include <cmath>

namespace vks::args {

bool scan_decimal(const char16_t*& p, const char16_t* end, double& out) {
  auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  const char16_t* q = p;
  std::string text;
  if (q < end && (*q == u'+' || *q == u'-')) {
    if (*q == u'-') text += '-';
    ++q;
  }
  bool any = false;
  for (; q < end && digit(*q); ++q, any = true) text += char(*q);
  if (q < end && *q == u'.') {
    const char16_t* r = q + 1;
    std::string fraction = ".";
    for (; r < end && digit(*r); ++r) fraction += char(*r);
    if (fraction.size() > 1 || any) {
      any = any || fraction.size() > 1;
      text += fraction;
      q = r;
    }
  }
  if (!any) return false;
  if (q < end && (*q == u'e' || *q == u'E')) {
    const char16_t* r = q + 1;
    std::string exponent = "e";
    if (r < end && (*r == u'+' || *r == u'-')) exponent += char(*r++);
    if (r < end && digit(*r)) {
      for (; r < end && digit(*r); ++r) exponent += char(*r);
      text += exponent;
      q = r;
    }
  }
  double d = 0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), d);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large gives infinity with the sign, too small zero.
    bool negative = text[0] == '-';
    size_t e = text.find('e');
    bool tiny = e != std::string::npos && text[e + 1] == '-';
    d = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
  }
  out = d;
  p = q;
  return true;
}

}  // namespace vks::args
