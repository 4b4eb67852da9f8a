// The millisecond clock over CLOCK_MONOTONIC.
#include "tool/async/clock.h"

#include <time.h>

namespace tool::async {

namespace {
uint64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000 + uint64_t(ts.tv_nsec) / 1000000;
}
}  // namespace

uint32_t ms_clock() {
  static const uint64_t origin = now_ms();
  return uint32_t(now_ms() - origin);
}

}  // namespace tool::async
