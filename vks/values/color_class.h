// The class Color: channels, the four forms of rgba, HSL and HSV, tints, mixing, hue and
// lightness changes, and the text forms; the globals rgb and rgba, and `color`, a native function
// of its own kind that also reads colour names as its properties and "#" + a symbol's name as
// its items.
#pragma once

#include <cstdint>

namespace vks {

class VM;

void define_color_class(VM* vm);
// Once per process: the heap verifier learns the `color` function's static record.
void install_color_records();

}  // namespace vks
