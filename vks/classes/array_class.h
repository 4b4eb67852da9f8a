// The script class Array's methods (construction, text, adding and removing, slicing and
// splicing, sorting, searching, callbacks, the longest common subsequence, observers) and its
// first/last properties; length comes with the interpreter.
#pragma once

namespace vks {

class VM;

void add_array_methods(VM* vm);

}  // namespace vks
