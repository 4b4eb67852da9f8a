// The interpreter's entry points: installing it into the runtime, running compiled code, calls
// from native code (each behind a boundary record that restores the machine when a script error
// passes), the instruction budget and stack traces.
#pragma once

#include <cstdint>

#include "vks/runtime/value.h"

namespace vks {

class VM;
class Exec;
class stream;

// Installs the script caller and the error hooks (once per process) and the Error class of the
// machine. Machines that run script call it after construction.
void install_interpreter(VM* vm);

// Runs from the current program counter until an entry frame is left (true, the result in the
// accumulator) or the task suspends (false). With resume_throw the accumulator is thrown first.
bool interpret(VM* vm, bool resume_throw = false);

// Calls from native code. `self` is the receiver and lookup start; a non-callable `fn` is looked
// up on `self` as a method name.
value call_function_from_native(VM* vm, value fn, value self, const value* args, int n);
// The same with an explicit super slot (a member found in an ancestor of self).
value call_member_from_native(VM* vm, value fn, value self, value super, const value* args,
                              int n);
// A method call with receiver, selector and lookup start.
value call_method(VM* vm, value receiver, value selector, value lookup, const value* args, int n);
// Calls fn with `this` and the super slot set to the namespace of the innermost scope.
value call_in_scope(VM* vm, value fn, const value* args, int n);

// Runs a code object as module code: a function of it is made in the given namespace and called
// with `this` = the namespace.
value run_code(VM* vm, value code, value ns);

// The instruction budget: after `n` more backward branches and calls the run ends as an exit
// (no catch runs) and vm->budget_spent is set. Negative: no budget.
void set_instruction_budget(VM* vm, int64_t n);

// Stack traces of the current position and the call frames.
void print_stack_trace(VM* vm, stream* out);
value stack_trace_array(VM* vm);
value current_position(VM* vm);
// The line of the code at a byte offset, from its line table; 0 when none matches.
int code_line_at(value code, uint32_t offset);

}  // namespace vks
