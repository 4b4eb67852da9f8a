// What cooperative tasks (async functions and generators) need from the interpreter: the hooks
// through which calls of such functions, AWAIT, YIELD and spreading reach the task code, and
// the primitives that code runs a task's step with (switching to a task's private stack,
// saving and restoring machine states, entering a function under an entry frame).
#pragma once

#include <cstddef>

#include "vks/runtime/value.h"

namespace vks {

class VM;
struct state_record;

struct task_hooks {
  // A call of a generator or async function whose block lies on the stack (`slots` below the
  // callee): makes the task, leaves its Task object in the accumulator and pops the block.
  void (*start)(VM* vm, int slots, bool async);
  // AWAIT and YIELD in the current task: save the task's state after the instruction (the
  // interpreter then returns false). Outside of a task they raise error 31.
  void (*await)(VM* vm);
  void (*yield)(VM* vm);
  // A value being spread: a generator Task gives an Array of its remaining values; anything
  // else 0.
  value (*spread)(VM* vm, value v);
};
// Without hooks the calls and the instructions raise error 29.
void set_task_hooks(const task_hooks* hooks);
const task_hooks* installed_task_hooks();

// The stack the interpreter runs on: its lowest usable slot and its base (one past the last).
struct stack_bounds {
  value* limit;
  value* base;
};
// Makes `next` the current stack and answers the previous bounds. The registers still point
// into the old stack: restore a state saved on the new one right after.
stack_bounds switch_stack(VM* vm, stack_bounds next);
// The machine's stack top.
value* stack_top(VM* vm);
// The state of the machine, not linked into the task's records.
void save_state(VM* vm, state_record* r);
// Restores a saved state (stack positions relative to the current stack).
void restore_state(VM* vm, const state_record* r);
// Enters the script function of the block on the stack under an entry frame, so that the run
// that executes it ends with its return.
void enter_entry_frame(VM* vm, int slots);

}  // namespace vks
