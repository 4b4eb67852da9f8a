// gool::color_v: the 64-bit tagged colour word, in the small form the value text needs: reading a
// colour value into a word and printing direct colour words.
#pragma once

#include <cstdint>

#include "tool/string.h"

namespace tool {
class value;
}

namespace gool {

// Tag in bits 62-63: 0 a direct colour 0xTTBBGGRR (TT = 255 - alpha), 1 a named colour variable,
// 2 a colour-function object, 3 a special word with a code in bits 48-61.
struct color_v {
  static constexpr uint64_t none = 0xC000000000000000;     // no colour
  static constexpr uint64_t inherit = 0xC001000000000000;  // the inherit marker's word

  static constexpr uint64_t special(unsigned code) { return none | uint64_t(code & 0xFF) << 48; }
  static constexpr unsigned tag(uint64_t word) { return unsigned(word >> 62); }

  // A colour value gives its word, the inherit marker (null with units 0xFFFF) the inherit word,
  // anything else the no-colour word.
  static uint64_t from_value(const tool::value& v);
};

// The text of a direct colour word: "transparent" at alpha 0, "rgb(r,g,b)" when opaque, else
// "rgba(r,g,b,a%)" with alpha as a truncated percentage. The no-colour word prints empty; other
// special words print their low 32 bits as a direct colour; a colour-function word prints its
// call. Colour variables (tag 1) print empty: their names belong to the style subsystem.
tool::wstring color_print(uint64_t word);

}  // namespace gool
