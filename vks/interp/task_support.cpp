// The interpreter's side of cooperative tasks: the installed task hooks and the primitives a
// task step is built from.
#include "vks/interp/task_support.h"

#include <atomic>

#include "vks/interp/interpreter_internal.h"

namespace vks {

namespace {

std::atomic<const task_hooks*> hooks{nullptr};

}  // namespace

void set_task_hooks(const task_hooks* h) { hooks = h; }
const task_hooks* installed_task_hooks() { return hooks.load(); }

stack_bounds switch_stack(VM* vm, stack_bounds next) {
  stack_bounds old{interpreter::limit(vm), interpreter::base(vm)};
  interpreter::set_stack(vm, next.limit, next.base);
  return old;
}

value* stack_top(VM* vm) { return interpreter::top(vm); }

void save_state(VM* vm, state_record* r) {
  Exec* task = vm->task;
  state_record* head = task->records;
  int handlers = task->handler_count;
  interpreter::capture(vm, r, -1);
  task->records = head;
  task->handler_count = handlers;
  r->next = nullptr;
}

void restore_state(VM* vm, const state_record* r) {
  interpreter::restore(vm, const_cast<state_record*>(r));
}

void enter_entry_frame(VM* vm, int slots) { interpreter::enter_function(vm, frame_entry, slots); }

}  // namespace vks
