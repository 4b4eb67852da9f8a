// vks::CsTask, the task behind an async function's or a generator's Task object, and the
// installation of the Task class with the interpreter's task hooks.
#pragma once

#include <cstddef>

#include "vks/interp/task_support.h"
#include "vks/runtime/value.h"
#include "vks/runtime/vm.h"

namespace vks {

constexpr size_t max_async_tasks = 32;
constexpr uint32_t max_spread_items = 10000;

class CsTask : public Exec {
 public:
  static constexpr size_t stack_slots = 16384;
  explicit CsTask(bool is_async);
  ~CsTask() override;
  CsTask(const CsTask&) = delete;
  CsTask& operator=(const CsTask&) = delete;
  // The task's values; while suspended its stack from the saved top, while running what the
  // step interrupted (the caller's stack segment, registers and task).
  void forward(VM* vm) override;
  stack_bounds bounds() const { return {stack, stack + stack_slots}; }

  bool async;
  int initial_argc = -1;
  // The state to resume from; null while running and once ended.
  state_record* suspension = nullptr;
  // The `sub` Tuples (fulfilment handler, rejection handler, older subscriptions), newest first.
  value subscribers = NULL_VALUE;
  value ns = UNDEFINED_VALUE;
  value function = UNDEFINED_VALUE;
  value* stack;
  // The value (and whether to throw it) the next scheduler step resumes with.
  value resume_value = UNDEFINED_VALUE;
  bool resume_throw = false;
  // While a step runs.
  bool running = false;
  Exec* caller = nullptr;
  state_record caller_state;
  value* caller_top = nullptr;
  stack_bounds caller_bounds{nullptr, nullptr};

 private:
  static void forward_stack(VM* vm, value* from, value* to);
  static void forward_record(VM* vm, state_record* r);
};

// Defines the Task class in the machine and installs the task hooks (once per process).
void install_tasks(VM* vm);

}  // namespace vks
