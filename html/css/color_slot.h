// The colour-slot reader of single-colour properties: the value converted as colour properties
// convert it, written only when it names a colour.
#pragma once

#include "html/css/color_value.h"
#include "tool/value.h"

namespace html {

// True, and the slot written, unless the value gives no colour.
inline bool parse_color_slot(gool::color_v& slot, const tool::value& v) {
  gool::color_v c;
  c.from_value_css(v);
  if (!c.is_set()) return false;
  slot = c;
  return true;
}

}  // namespace html
