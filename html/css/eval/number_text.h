// Number texts of style expressions: a duration's seconds and the number conversion.
#pragma once

#include "tool/slice.h"

namespace tool::eval {

// The seconds of a duration token's text (the number and any letters before its "s"): "2" is 2,
// "10m" is 0.01; other letters leave the number as it is.
double duration_seconds(wchars text);
// The number at the front of the text after blanks, which the text then no longer holds; 0 when
// there is none. Out of range it gives infinity or zero with the number's sign.
double parse_double(wchars& text);

}  // namespace tool::eval
