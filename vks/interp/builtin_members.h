// Members of the built-in classes Array and Tuple that the interpreter itself relies on.
#pragma once

namespace vks {

class VM;

// Attaches Array's length and Tuple's length and tag to the machine's classes.
void add_array_and_tuple_members(VM* vm);

}  // namespace vks
