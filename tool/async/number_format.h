// Locale formatting of numbers and currency amounts: a number text ("-1234.5") laid out with the
// digits, grouping, separators and sign or currency orders of explicit options, or of the
// locale's own defaults.
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

struct number_format_options {
  int32_t precision = -1;        // digits after the decimal separator
  uint8_t leading_zero = 255;    // "0.5" rather than ".5"; 255 unset
  int32_t grouping = -1;         // group size 0-9 (0 none), or 32: three, then twos
  wstring decimal_separator;     // empty: "."
  wstring grouping_separator;    // empty: ","
  int32_t negative_order = -1;   // numbers 0-4, amounts 0-15
  int32_t positive_order = -1;   // amounts 0-3
  wstring currency_symbol;

  // Reads the options from the inside of a map ("precision:3, currency:'€'"); keys that are
  // missing take their defaults. False, with the options untouched, when the text is no map.
  static bool parse(wchars text, number_format_options& options);
};

// The number text formatted for the locale, with the options when given (unset fields take their
// defaults) or else the locale's own rules. A text that is not a plain decimal number (an
// optional '-', digits, at most one '.'), options out of range or a result longer than 255
// characters leave the number text unchanged.
void format_number(wstring& out, wchars locale_name, wchars number, const number_format_options* options);
void format_currency(wstring& out, wchars locale_name, wchars number, const number_format_options* options);

}  // namespace tool
