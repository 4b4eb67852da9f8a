// The slice of a String or an array between two bounds (the interpreter's range operation), and
// the escaping of text written into markup.
#pragma once

#include "tool/string.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// start: 0 when not an integer, from the end when negative; undefined when it is then still
// negative or past the length. end: −1 when not an integer, end + length + 1 when negative.
// A String gives the text between the smaller and the larger bound; an array the items from
// start up to end (empty when end < start). Anything else raises error 28.
value value_range(VM* vm, value v, value start, value end);

// Quotation mark, ampersand, apostrophe and angle brackets as entities; characters below 32 as
// decimal references.
tool::wstring xml_escape(tool::wchars text);

}  // namespace vks
