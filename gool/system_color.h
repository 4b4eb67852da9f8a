// gool::system_color: the colour codes 0xFF0000nn that name desktop colours, mapped to the
// desktop colour scheme as 0x00BBGGRR.
#pragma once

#include <cstdint>

namespace gool {

// The scheme colour of a code, or the code itself when it names none.
uint32_t system_color(uint32_t code);

}  // namespace gool
