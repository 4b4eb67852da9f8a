// The character filter of the plain-text editors: a "-filter" text compiled into one bit per
// UTF-16 code unit. The set is compiled each time it is needed and never kept.
#pragma once

#include <array>
#include <cstdint>

#include "tool/slice.h"

namespace html::behavior {

// 65,536 bits: unit c lives in byte c / 8 at bit c % 8.
inline constexpr size_t char_filter_bytes = 8192;
using char_filter_set = std::array<uint8_t, char_filter_bytes>;

// Compiles `filter` into `set`, consuming the whole text. A leading "^" inverts the filter (the
// set starts full and each item removes); a "~" right after that stands for itself; then "x~y" is
// the inclusive range (nothing when y < x), "\x" is x itself, and any other unit is itself. A
// backslash that ends the text stands for itself.
void parse_char_filter(char_filter_set& set, tool::wchars& filter);

inline bool char_filter_has(const char_filter_set& set, char16_t c) { return (set[c >> 3] >> (c & 7)) & 1; }

}  // namespace html::behavior
