// The class Color: channels, the four forms of rgba, HSL and HSV, tints, mixing, hue and
// lightness changes, and the text forms; the globals color, rgb and rgba.
#pragma once

#include <cstdint>

namespace vks {

class VM;

void define_color_class(VM* vm);

}  // namespace vks
