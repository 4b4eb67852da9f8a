// Member access through a class object (native methods, native properties, constants) for values
// whose own type holds no properties, and the call of a callable from native code.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;

// Looks key up among the members of cls; a native property's getter runs with `self` as this.
bool get_class_member(VM* vm, value cls, value self, value key, value* out);
// A native property setter of cls run with `self`; false when cls has no accessor for key.
bool set_class_member(VM* vm, value cls, value self, value key, value val);
// Resolves a stored property value: accessors are called with `self`, anything else is itself.
value resolve_accessor(VM* vm, value stored, value self, value key);
// Runs an accessor's setter with `self`; false when stored is no accessor.
bool assign_accessor(VM* vm, value stored, value self, value key, value val);
// Whether a stored value is an accessor (native property, script Property, VirtualProperty).
bool is_accessor(value stored);

// Calls a native function directly and a script function through the interpreter's entry point.
using script_caller = value (*)(VM* vm, value fn, value self, const value* args, int n);
void set_script_caller(script_caller f);
value call_function(VM* vm, value fn, value self, const value* args, int n);

}  // namespace vks
