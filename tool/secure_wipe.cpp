// Wiping secret storage, with the observer tests watch it through.
#include "tool/secure_wipe.h"

#include <string.h>

#include <atomic>

namespace tool {

namespace {

std::atomic<secure_wipe_observer>& observer_slot() {
  static std::atomic<secure_wipe_observer> slot{nullptr};
  return slot;
}

}  // namespace

void secure_wipe(void* p, size_t n) noexcept {
  if (!p || !n) return;
  explicit_bzero(p, n);
  if (secure_wipe_observer o = observer_slot().load(std::memory_order_acquire)) o(p, n);
}

secure_wipe_observer set_secure_wipe_observer(secure_wipe_observer observer) noexcept {
  return observer_slot().exchange(observer, std::memory_order_acq_rel);
}

}  // namespace tool
