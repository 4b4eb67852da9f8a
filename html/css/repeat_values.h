// The repeat word of background and foreground images: its reader from a declaration's values
// and its value form. Bits 0-3 the mode (0 repeat, 1 no-repeat, 2 repeat-x, 3 repeat-y,
// 4 stretch, 5 expand), 0x8000 keep-ratio (stretch and no-repeat), and with expand the stretch
// sides, each written as its bit OR-ed with 5 and tested as (word & (bit | 5)) == (bit | 5).
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "tool/value.h"

namespace html {

namespace repeat_bits {
inline constexpr int32_t keep_ratio = 0x8000;
inline constexpr int32_t top = 0x20, bottom = 0x80, left = 0x10, right = 0x40, middle = 0x100;
inline constexpr int32_t expand = 5;
}  // namespace repeat_bits

// Whether a stretch side is set in an expand word.
constexpr bool repeat_has_side(int32_t word, int32_t bit) { return (word & (bit | 5)) == (bit | 5); }

// One repeat value from the front of the list, advancing it past what was used; a failed read
// leaves 0x80000000.
bool parse_background_repeat(int32_t& word, tool::slice<tool::value>& values);
// The word as names: a name, or an array of names for keep-ratio and the sides of expand.
tool::value background_repeat_to_value(int32_t word);

}  // namespace html
