// Texts that style expressions read as values: a whole length with its unit ("10px") and a
// duration's number of seconds.
#pragma once

#include "tool/slice.h"
#include "tool/value.h"

namespace tool::eval {

// The length of the text when the whole text is a number with a unit, else undefined.
value length_of_text(wchars text);
// The seconds of a duration token's text (the number and any letters before its "s"): "2" is 2,
// "10m" is 0.01; other letters leave the number as it is.
double duration_seconds(wchars text);
// The number at the front of the text after blanks, which the text then no longer holds; 0 when
// there is none. Out of range it gives infinity or zero with the number's sign.
double parse_double(wchars& text);

}  // namespace tool::eval
