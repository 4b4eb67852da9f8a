// Expando properties of native objects: a plain Object kept in the expando cell of types that
// have one, holding the properties scripts add to such values.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;

// Reads `name` from the expando Object of `obj`; false when the type has no expando cell, no
// Object is there yet, or it lacks the property.
bool expando_get(VM* vm, value obj, value name, value* out);
// Sets `name` in the expando Object, making the Object on the first write; false when the
// type has no expando cell.
bool expando_set(VM* vm, value obj, value name, value val);

}  // namespace vks
