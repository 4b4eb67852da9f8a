// Values that the per-tag default styles are built from: the inherit marker and keyword lengths.
#pragma once

#include <cstdint>

#include "tool/units.h"
#include "tool/value.h"

namespace html {

// The inherit marker: a null value with units 0xFFFF.
inline tool::value inherit_value() { return tool::value::make_null(0xFFFF); }

// A length of unit 6 (keyword) holding the keyword's number.
inline tool::value keyword_length_value(int32_t keyword) {
  return tool::value::make_length(keyword, tool::unit_keyword);
}

}  // namespace html
