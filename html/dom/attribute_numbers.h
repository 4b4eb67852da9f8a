// Integer and size attributes of elements read from their text: signed decimal integers,
// saturated to the i32 range, and sizes that report a percentage as a negative number.
#pragma once

#include <cstdint>

#include "tool/slice.h"

namespace html {

// -32768 for empty text or text left after the number; 0 when no digit was read.
void parse_attribute_int(int32_t& out, tool::wchars text);
// 2147483647 for empty text; n, or -n when "%" follows it; what follows is ignored.
void parse_attribute_size(int32_t& out, tool::wchars text);

}  // namespace html
