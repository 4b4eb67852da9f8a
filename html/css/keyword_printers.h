// Printers of enumerated style fields: each turns a field of its property into a value, "not set"
// into undefined, the inherit marker into null (units 0xFFFF), any other value into an
// enumeration value of the property's keyword table, unchecked (its text looks the keyword up).
// The *_value forms answer the value directly, for the attribute styles and the tag defaults.
#pragma once

#include <cstdint>

#include "tool/value.h"

namespace html {

tool::value& border_style_to_value(const int32_t* field, tool::value& out);
tool::value& text_align_to_value(const int32_t* field, tool::value& out);
tool::value& list_style_type_to_value(const int32_t* field, tool::value& out);
tool::value& vertical_align_to_value(const int32_t* field, tool::value& out);
tool::value& float_to_value(const int32_t* field, tool::value& out);
tool::value& white_space_to_value(const int32_t* field, tool::value& out);
tool::value& direction_to_value(const int32_t* field, tool::value& out);

tool::value border_style_value(int32_t field);
tool::value text_align_value(int32_t field);
tool::value list_style_type_value(int32_t field);
tool::value vertical_align_value(int32_t field);
tool::value white_space_value(int32_t field);
tool::value direction_value(int32_t field);

}  // namespace html
