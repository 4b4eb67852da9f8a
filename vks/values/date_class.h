// The class Date: a point in time as 100-ns ticks since 1601 in a native instance, with its
// constructors, RFC 822 and ISO-8601 parsing, text forms, calendar fields and time-zone queries.
#pragma once

#include <cstdint>

#include "tool/slice.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

void define_date_class(VM* vm);

// The UTC ticks of a Date (0 for any other value), and a new Date of UTC ticks (error 20 when
// the machine has no Date class).
int64_t date_utc_ticks(value d);
value new_date_value(VM* vm, int64_t utc_ticks);

// Reads the RFC 822 form ("Thu, 01 Jan 1970 00:00:00 GMT", comments in parentheses anywhere,
// a zone required) into UTC ticks; false when the text is not of that form.
bool parse_rfc822(tool::wchars text, int64_t& ticks);
// RFC 822 first, then ISO 8601 (local time unless the text names a zone); false when neither.
bool parse_date_text(tool::wchars text, int64_t& ticks);

}  // namespace vks
