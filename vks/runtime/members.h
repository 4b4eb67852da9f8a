// Member access through a class object (native methods, native properties, constants) for values
// whose own type holds no properties, and the call of a callable from native code.
#pragma once

#include "vks/runtime/dispatch.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// Looks key up among the members of cls; a native property's getter runs with `self` as this.
bool get_class_member(VM* vm, value cls, value self, value key, value* out);
// A native property setter of cls run with `self`; false when cls has no accessor for key.
bool set_class_member(VM* vm, value cls, value self, value key, value val);
// Resolves a stored property value: accessors are called with `self`, anything else is itself.
// A script accessor's super is the parent of holder, the object that holds the property (self
// when not given).
value resolve_accessor(VM* vm, value stored, value self, value key);
value resolve_accessor(VM* vm, value stored, value self, value key, value holder);
// Runs an accessor's setter with `self`; false when stored is no accessor.
bool assign_accessor(VM* vm, value stored, value self, value key, value val);
// Whether a stored value is an accessor (native property, script Property, VirtualProperty).
// Inline: every property and global read asks it.
inline bool is_accessor(value stored) {
  if (!has_tag(stored, tag_object)) return false;
  dispatch* d = dispatch_of(stored);
  return d == &native_property_dispatch || d == &property_dispatch ||
         d == &virtual_property_dispatch;
}

// The super slot of a call of a member that holder holds: holder's parent, or undefined.
value super_of(value holder);

// Calls a native function directly and a script function through the interpreter's entry point,
// with super as the call's super slot.
using script_caller = value (*)(VM* vm, value fn, value self, value super, const value* args,
                                int n);
void set_script_caller(script_caller f);
// The call of fn as a method that self holds itself (super is self's parent).
value call_function(VM* vm, value fn, value self, const value* args, int n);
value call_member(VM* vm, value fn, value self, value super, const value* args, int n);

}  // namespace vks
