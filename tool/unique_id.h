// tool::unique_id: a new identifier text made of digits and upper-case letters.
#pragma once

#include "tool/string.h"

namespace tool {

// 16 random bytes read as four 32-bit words in memory order, each written in base 36 without
// leading zeros, concatenated and upper-cased.
string unique_id();

}  // namespace tool
