// The members of the script class String (methods and the `length` property).
#pragma once

namespace vks {

class VM;

// Attaches the methods and properties to the machine's String class object.
void add_string_class_members(VM* vm);

}  // namespace vks
