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
// A new Object of the same class with the object's own properties, copied deeply when asked
// (a value met again on its own copy path becomes its copy); anything else is returned as it is.
value object_clone(VM* vm, value obj, bool deep);
// Writes the source's own properties into the target through its set operation (cloning Object
// and Array values when deep); answers the target. The work of extend and assign.
value copy_props(VM* vm, value target, value source, bool deep);
// Stores an instance field default in the class being defined (the current namespace, when it
// is a Class); its defaults object is made on first use.
void define_class_field(VM* vm, value key, value val);
// Copies a class's instance field defaults into an object as own properties; a default Object is
// cloned and a default Array copied, one level deep. Nothing happens for a class without fields.
void init_instance_fields(VM* vm, value instance, value cls);
// A new object of the same class holding the object's own properties whose keys are in neither
// list (Arrays or Tuples of keys, or anything else for none); a value that is no plain Object is
// the result itself.
value object_clone_except(VM* vm, value obj, value list_a, value list_b);
// An Object cloned deeply, an Array copied deeply, anything else itself; a value met again on
// its own copy path becomes its copy.
value deep_copy_value(VM* vm, value v);

}  // namespace vks
