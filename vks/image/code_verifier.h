// The check every code object read from an image passes before it can run: whole instructions
// of known opcodes inside the code, branch targets on instruction starts, literal indexes below
// the item count and operand counts that fit.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

// Null when the code object is sound, else what is wrong with it. Only this one code object is
// checked; code objects among its literals are checked as they are read.
const char* verify_code(value code);

}  // namespace vks
