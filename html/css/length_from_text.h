// html::csss::length_from_text: a text that is one length with a unit, as a length value; the
// style expressions read length literals and length("...") with it.
#pragma once

#include "tool/slice.h"
#include "tool/value.h"

namespace html::csss {

// The length value (type 8) of the text when the whole text is a number with a unit suffix;
// undefined otherwise (a bare number, trailing text, no number).
tool::value length_from_text(tool::wchars text);

}  // namespace html::csss
