// Wildcard matching of a text slice against a NUL-terminated pattern: '*' any run, '?' any one
// character, '#' one decimal digit, '[set]' one character of a set (ranges, '^' negation), and a
// backslash that makes the next pattern character match itself.
#pragma once

#include "tool/slice.h"

namespace tool {

// 0 when the whole text matches the pattern, -1 otherwise. The text ends at the end of the
// slice or at a NUL character.
int match(wchars text, const char16_t* pattern);
int match(chars text, const char* pattern);

inline bool like(wchars text, const char16_t* pattern) { return match(text, pattern) >= 0; }
inline bool like(chars text, const char* pattern) { return match(text, pattern) >= 0; }

}  // namespace tool
