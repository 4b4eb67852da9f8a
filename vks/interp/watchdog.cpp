// The instruction budget and the time limit of one call into script: stretches of steps between
// readings of the clock, so that the dispatch loop pays one decrement per backward branch or call.
#include "vks/interp/watchdog.h"

#include <time.h>

#include <algorithm>
#include <atomic>

#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"

namespace vks {

namespace {

std::atomic<uint32_t> time_limit_ms{default_script_time_limit_ms};

// The running thread's processor time: a modal loop or any other wait inside the call (a dialog
// the user reads for a minute) does not count, a loop that computes does.
int64_t now_ns() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The next stretch: up to the clock's next reading, and no further than the instruction budget.
void next_stretch(VM* vm) {
  int64_t stretch = vm->deadline_ns ? watchdog_stretch : -1;
  if (vm->budget_left >= 0) {
    const int64_t take = stretch < 0 ? vm->budget_left : std::min(vm->budget_left, stretch);
    vm->budget_left -= take;
    stretch = take;
  }
  vm->budget = stretch;
}

// What is left of the current stretch goes back to the instruction budget.
void fold_stretch(VM* vm) {
  if (vm->budget_left >= 0 && vm->budget > 0) vm->budget_left += vm->budget;
}

}  // namespace

void set_script_time_limit(uint32_t ms) { time_limit_ms = ms; }
uint32_t script_time_limit() { return time_limit_ms; }

void budget_reached(VM* vm) {
  if (vm->time_exceeded) vm->throw_error(err_time_limit);
  if (vm->budget_left == 0) {
    vm->budget_spent = true;
    throw script_exception{err_exit};
  }
  if (vm->deadline_ns && now_ns() >= vm->deadline_ns) {
    vm->time_exceeded = true;
    vm->budget = 0;
    vm->throw_error(err_time_limit);
  }
  next_stretch(vm);
}

void watchdog_enter(VM* vm) {
  const uint32_t limit = time_limit_ms;
  // In collector stress mode (a test mode) every allocation collects: its times say nothing.
  if (!vm->watched || limit == 0 || vm->stress_mode()) return;
  fold_stretch(vm);
  vm->deadline_ns = now_ns() + int64_t(limit) * 1000000;
  vm->time_exceeded = false;
  next_stretch(vm);
}

void watchdog_leave(VM* vm) {
  if (!vm->deadline_ns) return;
  fold_stretch(vm);
  vm->deadline_ns = 0;
  vm->time_exceeded = false;
  next_stretch(vm);
}

void set_instruction_budget(VM* vm, int64_t n) {
  vm->budget_left = n < 0 ? -1 : n;
  vm->budget_spent = false;
  next_stretch(vm);
}

}  // namespace vks
