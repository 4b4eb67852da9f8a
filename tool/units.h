// Lengths, angles and durations as text: the length unit codes with their suffixes, the length
// keywords, and the printers that put a number and its unit together.
#pragma once

#include <cstdint>

#include "tool/number_text.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace tool {

// Length unit codes: the units word of a length value.
enum length_unit : uint32_t {
  unit_em = 1,
  unit_ex = 2,
  unit_percent = 3,
  unit_star = 4,
  unit_keyword = 6,  // the number field holds a keyword code (length_keyword), not thousandths
  unit_px = 7,
  unit_in = 8,
  unit_cm = 9,
  unit_mm = 10,
  unit_pt = 11,
  unit_pc = 12,
  unit_dip = 13,
  unit_zero = 14,  // the zero length, printed "0"
  unit_width_percent = 16,
  unit_height_percent = 17,
  unit_vw = 18,
  unit_vh = 19,
  unit_vmin = 20,
  unit_vmax = 21,
  unit_rem = 22,
  unit_ppx = 23,
  unit_ch = 24,
};

// Angle units (what an angle value shows) and duration units.
enum angle_unit : uint32_t { angle_rad = 0, angle_deg = 1, angle_grad = 2, angle_turn = 3 };
enum duration_unit : uint32_t { duration_s = 0, duration_ms = 1 };

// The suffix of a unit ("em", "%"); width(n%) and height(n%) answer "width(" and "height(" with
// their closing "%)" in `close`. Codes that are not length units answer the empty slice.
wchars length_unit_suffix(uint32_t unit, wchars* close = nullptr);

// The keyword of a keyword length (-1 "smaller" to 23 "system-border-3d-width"); the empty slice
// for a code that is no keyword.
wchars length_keyword(int32_t code);

// What a length prints as when its unit or keyword is unknown.
inline constexpr char16_t not_a_length_unit[] = u"{not a length unit}";

// A length of `n` thousandths in `unit` ("2.5em", "width(50%)", "0", "medium").
number_chars<char16_t, 48> length_to_wchars(int32_t n, uint32_t unit);

wstring length_to_string(int32_t n, uint32_t unit);

// An angle in radians shown in `unit` (rad, deg, grad, turn) with "%.2g": "180deg" for pi in deg.
// Unknown units show radians.
wstring angle_to_string(double radians, uint32_t unit);

// A duration in seconds, shown in seconds ("1.5s") or with units 1 in milliseconds ("1500ms").
wstring duration_to_string(double seconds, uint32_t units);

// A 32-bit colour word; 255 marks the absence of a colour.
inline bool color_is_set(uint32_t color) { return color != 255; }

}  // namespace tool
