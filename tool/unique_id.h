// tool::unique_id: a new identifier text made of digits and upper-case letters, and the strong
// random bytes it is made from.
#pragma once

#include <cstddef>

#include "tool/string.h"

namespace tool {

// 16 random bytes read as four 32-bit words in memory order, each written in base 36 without
// leading zeros, concatenated and upper-cased.
string unique_id();

// Fills `out` from the kernel's random source (getrandom).
void random_bytes(unsigned char* out, size_t n);

}  // namespace tool
