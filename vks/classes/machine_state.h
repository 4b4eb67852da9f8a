// What this library keeps per machine beside the machine's own queues: the flag of the running
// delivery step, the liveness token posted closures check (a machine may be destroyed before
// the owner thread runs what it posted), and the step that resumes a ready task.
#pragma once

#include <memory>

#include "vks/runtime/dispatch.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

class machine_state : public gc_callback {
 public:
  explicit machine_state(VM* vm);
  void forward(VM*) override {}
  // The machine is going away: the token turns false and the state deletes itself.
  void detach() override;

  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool delivering = false;
  // Resumes one ready task (installed by the task code); null while none is.
  void (*resume_task)(VM* vm, value task) = nullptr;
  // The machine's Task type, made by the task code.
  dispatch* task_record = nullptr;
};

// The state of a machine, made on first use.
machine_state* state_of(VM* vm);

// Posts one delivery step to the machine's owner thread.
void post_pending_run(VM* vm);

// The delivery step: change records to their observers in order, then the ready tasks. False
// when a step was already running (it re-posts itself when work arrived meanwhile).
bool run_pending_tasks(VM* vm);

// Installs the change notifier into the machine.
void install_notifications(VM* vm);

}  // namespace vks
