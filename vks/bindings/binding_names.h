// The predefined group of binding names (event fields, handler names, box parts, state
// constants and the pump modes) that some natives test their symbol arguments against.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

// Whether the value is the symbol of one of the 137 predefined binding names.
bool is_binding_name(value sym);

}  // namespace vks
