// Numbers as text: integer printers (any radix, fixed width, thousandths) and the list-marker
// numerals. The readers are members of tool::slice (slice.h); lengths and angles are in units.h.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// A short text printed into its own buffer, NUL-terminated; N bounds the longest output.
template <typename T, size_t N>
struct number_chars {
  T buffer[N];
  uint32_t length = 0;

  number_chars() { buffer[0] = 0; }
  const T* c_str() const { return buffer; }
  slice<T> text() const { return slice<T>(buffer, length); }
  operator slice<T>() const { return text(); }
};

// Digits of `v` in `radix` (2 to 36, lower-case letters), '-' before a negative number. Any other
// radix gives the empty text.
number_chars<char, 72> int_to_string_radix(int64_t v, unsigned radix);

// Decimal digits filled on the left with '0' up to `width` (at most 32), '-' before the whole.
number_chars<char16_t, 48> int_to_wchars(int32_t v, unsigned width = 0);
number_chars<char, 48> int_to_chars(int32_t v, unsigned width = 0);

// A number of thousandths with up to three decimals and no trailing zeros: 1500 gives "1.5".
number_chars<char16_t, 24> fixed3_digits(int32_t thousandths);
// The same between a prefix and a suffix.
wstring fixed3_to_wchars(int32_t thousandths, wchars prefix = {}, wchars suffix = {});

// Roman numeral, lower case unless `upper`; a '_' after a letter multiplies it by 1,000.
// Numbers of 4,000,000 and above, and negative numbers, give "???"; 0 gives the empty text.
number_chars<char16_t, 48> roman_numeral(int32_t n, bool upper = false);

// Bijective base 26: 1 a, 26 z, 27 aa. Numbers below 1 have no letters and print in decimal.
number_chars<char16_t, 16> alpha_numeral(int32_t n, bool upper = false);

// The C library's sscanf: the number of fields assigned, or EOF.
int scan_chars(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));

}  // namespace tool
