// The warning beep: a process-wide counter and the sound the platform installs.
#include "html/view/warning_beep.h"

#include <atomic>

namespace html {

namespace {
std::atomic<warning_beep_fn> installed{nullptr};
std::atomic<uint64_t> beeps{0};
}  // namespace

void set_warning_beep(warning_beep_fn fn) { installed.store(fn); }

void warning_beep() {
  beeps.fetch_add(1);
  if (warning_beep_fn fn = installed.load()) fn();
}

uint64_t warning_beep_count() { return beeps.load(); }

}  // namespace html
