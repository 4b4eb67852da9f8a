// The counted cross-thread closure and its done flag.
#include "tool/async/function_functor.h"

namespace tool {

bool function_functor::call() {
  bool result = fn();
  done.exchange(ran, std::memory_order_acq_rel);
  return result;
}

void function_functor::drop() {
  uint32_t expected = pending;
  done.compare_exchange_strong(expected, dropped, std::memory_order_acq_rel);
}

}  // namespace tool
