// The script class Tuple's constructor and text forms; length and tag come with the interpreter.
#pragma once

namespace vks {

class VM;

void add_tuple_methods(VM* vm);

}  // namespace vks
