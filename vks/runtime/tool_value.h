// Values of the base library as script values: the scalar kinds a compiled literal can hold.
#pragma once

#include "tool/value.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// Integers, floats, booleans, null and undefined become their words; strings new Strings, a
// string with units 0xFFFF the symbol of its text; lengths keep their thousandths and unit,
// angles become ten-thousandths of a radian and durations milliseconds, with their units;
// currency becomes a float. Any other kind raises error 28.
value to_script_value(VM* vm, const tool::value& v);

}  // namespace vks
