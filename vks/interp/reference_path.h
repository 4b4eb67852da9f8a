// Object.referenceOf: a value path ("a.b[2]['c']") resolved to the holder of its last step and
// that step's key.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;

// The ValueList (holder, key) of the path's last step, or (null, null) when a step is of a kind
// the value at it does not take or cannot be read. The last key need not exist.
value resolve_path(VM* vm, value obj, value path);

}  // namespace vks
