// The colour-slot reader of single-colour properties: the value converted as colour properties
// convert it, written only when it names a colour.
#pragma once

#include "html/css/color_value.h"
#include "tool/value.h"

namespace html {

// True, and the slot written, unless the value gives no colour.
inline bool parse_color_slot(gool::color_v& slot, const tool::value& v) { return slot.parse_value(v); }

}  // namespace html
