// The members of the script class Object, and the deep copy it clones with.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;

// Attaches the methods and properties to the machine's Object class.
void add_object_class_members(VM* vm);
// A new instance of a class: a deep clone of its instance field defaults when it has them, so
// instances never share a default object or array.
value construct_instance(VM* vm, value cls);
// An Object cloned deeply, an Array copied deeply, anything else itself; a value met again on
// its own copy path becomes its copy.
value deep_copy_value(VM* vm, value v);

}  // namespace vks
