// The step checks of running script: the instruction budget and the time limit of one call from
// native code into script, both counted at backward branches and calls.
//
// `vm->budget` counts the steps left in the current stretch; the dispatch loop only decrements
// it, and at 0 calls `budget_reached`, which reads the clock or ends the run. The whole
// instruction budget is `vm->budget_left` plus, while that is not negative, `vm->budget`.
#pragma once

#include <cstdint>

#include "vks/runtime/vm.h"

namespace vks {

// Steps between two readings of the clock while a call runs under a time limit.
constexpr int64_t watchdog_stretch = int64_t(1) << 14;
// The time limit of one call into a window machine's script, unless the process sets another.
constexpr uint32_t default_script_time_limit_ms = 10000;

// The process-wide time limit of watched machines, in milliseconds (0: none).
void set_script_time_limit(uint32_t ms);
uint32_t script_time_limit();

// The current stretch is spent: ends the run when the instruction budget is, raises the
// time-limit error once the call is past its deadline (and at every later step, so that a
// handler that catches it cannot go on looping), else starts the next stretch.
[[gnu::cold]] void budget_reached(VM* vm);

// One step at a backward branch or a call.
inline void spend_step(VM* vm) {
  if (vm->budget < 0) return;
  if (vm->budget == 0) budget_reached(vm);
  --vm->budget;
}

// The outermost run of a watched machine starts and ends: the deadline is set and dropped.
void watchdog_enter(VM* vm);
void watchdog_leave(VM* vm);

}  // namespace vks
