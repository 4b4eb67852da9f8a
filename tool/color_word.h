// The 64-bit colour word: its tags and fields, the reference a colour-function word holds, and its
// text form. The style library builds the readers and resolution on top (html/css/color_value.h).
#pragma once

#include <cstdint>

#include "tool/string.h"

namespace tool {
class function_value;
}

namespace gool {

// Tag in bits 62-63: 0 a direct colour 0xTTBBGGRR (TT = 255 - alpha; bits 32-61 zero), 1 a named
// colour variable (atom in bits 48-61, a direct fallback colour in bits 0-31), 2 a counted
// colour-function object (its address in bits 0-47), 3 a special word (a code in bits 48-61).
namespace color_word {

constexpr uint64_t none = 0xC000000000000000;         // no colour
constexpr uint64_t inherit = 0xC001000000000000;      // the inherit marker
constexpr uint64_t transparent = 0x00000000FFFFFFFF;  // fully transparent white
constexpr unsigned max_atom = 0x3FFF;                 // atoms of colour variables have 14 bits

constexpr unsigned tag(uint64_t word) { return unsigned(word >> 62); }
constexpr unsigned code(uint64_t word) { return unsigned(word >> 48) & 0x3FFF; }
constexpr uint64_t special(unsigned code) { return none | uint64_t(code & 0xFF) << 48; }
constexpr uint64_t variable(unsigned atom, uint32_t fallback) {
  return uint64_t(1) << 62 | uint64_t(atom & max_atom) << 48 | fallback;
}
// A direct colour from red, green, blue and (non-inverted) alpha.
constexpr uint64_t direct(unsigned r, unsigned g, unsigned b, unsigned alpha) {
  return (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16 | uint64_t((255 - alpha) & 0xFF) << 24;
}

// The function object of a tag-2 word, else null.
tool::function_value* function_of(uint64_t word);
// The tag-2 word of a function object, without taking a reference; 0 when its address does not
// fit in 48 bits (the word cannot hold it).
uint64_t of_function(tool::function_value* f);
// Take and drop the reference a tag-2 word owns; other words are plain data.
void add_ref(uint64_t word);
void release(uint64_t word);

}  // namespace color_word

// The name of a colour variable's atom, given by the style library once it is linked in.
using color_atom_namer = tool::string (*)(uint32_t atom);
void set_color_atom_namer(color_atom_namer namer);

// The text of a word: the no-colour word prints empty; direct colours "transparent" at alpha 0,
// "rgb(r,g,b)" when opaque, else "rgba(r,g,b,a%)" with alpha × 100 / 255 truncated; variables
// "color(name)"; function words their call; other special words their low 32 bits as a direct
// colour.
tool::wstring color_print(uint64_t word);

}  // namespace gool
