// The printf engine of scripts: writes the current call's arguments into a stream under a format
// String, each conversion handed with its argument to the base library's formatter.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;
class stream;

// Formats the arguments of the machine's current native call from the script argument `first`
// (0 for the first one) on: that argument is the format; nothing is written when it is missing
// or not a String. A wrong kind of argument writes "<NaN>"; the conversions the engine does not
// know are written as text and take no argument.
void stream_printf(stream* out, VM* vm, int first);

}  // namespace vks
