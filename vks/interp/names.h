// Name lookup for native code: dotted paths read from a value or from the scopes.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;

// Reads "a.b.c" part by part through each value's get-property operation, the first part from
// the scopes when start is 0; undefined when a part is missing or the text is empty.
value get_by_path(VM* vm, value start, const char16_t* text);

}  // namespace vks
