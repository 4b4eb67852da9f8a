// mswin::system_color: the window layer's source of desktop colours for documents. The accent colour
// (0xFF000026) is read once and kept until clear_accent_color (a settings, display or colour
// change); every other code comes from the desktop scheme.
#pragma once

#include <cstdint>

namespace mswin {

inline constexpr uint32_t accent_color_code = 0xFF000026u;

// The pixel (alpha, red, green, blue from the top byte down) of a system colour code. A scheme
// colour is opaque; a code the scheme does not know comes back with alpha 255 minus its top byte.
uint32_t system_color(uint32_t code);
// Forgets the cached accent colour; the next ask reads it again.
void clear_accent_color();
// Makes system_color the documents' source of system colours.
void install_system_color();

}  // namespace mswin
