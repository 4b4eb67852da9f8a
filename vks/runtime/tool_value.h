// Values of the base library as script values. The runtime itself converts the scalar kinds a
// compiled literal can hold; the bridge library installs the full conversion, which every caller
// then reaches through the same entry.
#pragma once

#include "tool/value.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// The installed conversion, or the scalar one: integers, floats, booleans, null and undefined
// become their words; strings new Strings, a string with units 0xFFFF the symbol of its text;
// lengths keep their thousandths and unit, angles become ten-thousandths of a radian and
// durations milliseconds, with their units; currency becomes a float; any other kind raises
// error 28. With `raise`, an error string (units 1) raises error 32 with its text.
value to_script_value(VM* vm, const tool::value& v, bool raise = false);

using script_value_converter = value (*)(VM* vm, const tool::value& v, bool raise);
void set_script_value_converter(script_value_converter f);

// The scalar conversion alone.
value scalar_to_script_value(VM* vm, const tool::value& v);

}  // namespace vks
