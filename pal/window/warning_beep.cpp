// The warning beep through the window layer's driver, counted for tests.
#include "pal/window/warning_beep.h"

#include <atomic>

#include "pal/window/window_driver.h"

namespace pal {

namespace {
std::atomic<uint64_t> beeps{0};
}  // namespace

void warning_beep() {
  beeps.fetch_add(1, std::memory_order_relaxed);
  if (on_main_thread()) window_detail::driver().beep();
}

uint64_t warning_beep_count() { return beeps.load(std::memory_order_relaxed); }

}  // namespace pal
