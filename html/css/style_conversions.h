// Conversions between style fields and declaration values that presentational attributes use: the
// "vertical-align" and "text-align" keywords read from text (length_value::to_value_number and
// attribute_list::get_color / get_align are declared with their types).
#pragma once

#include <cstdint>

#include "tool/slice.h"

namespace html {

// "inherit" (any case) gives 0x80000001, else the code of the first keyword equal to the text
// without regard to case; false, `out` untouched, when none is.
bool vertical_align_keyword(int32_t& out, tool::wchars text);
bool text_align_keyword(int32_t& out, tool::wchars text);

}  // namespace html
