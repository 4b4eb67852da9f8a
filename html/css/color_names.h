// The table of the 174 colour names: direct colours and the names of system colours.
#pragma once

#include <cstdint>

#include "tool/slice.h"

namespace gool {

// Special-word codes of the named system colours that the resolution treats apart.
enum color_code : unsigned {
  code_no_color = 0,
  code_inherit = 1,
  code_current_color = 3,
  code_accent = 38,              // "window-accent-color"
  code_accent_text = 39,         // "window-accent-text-color": black or white over the accent
  code_desktop_background = 40,  // "desktopbackground": system colour 1, a word apart from inherit
};

// The word of a colour name, matched exactly (lower case); false for any other text.
bool color_name_lookup(tool::chars name, uint64_t& word);

// The number of names, and the n-th in byte order (for tests and diagnostics).
size_t color_name_count();
const char* color_name_at(size_t n);

}  // namespace gool
