// The framed-message size limit shared by the connections of every thread.
#include "tool/async/message_limit.h"

#include <atomic>

namespace tool::async {

namespace {
std::atomic<uint64_t> limit{uint64_t(64) << 20};
}

uint64_t message_limit() { return limit.load(std::memory_order_relaxed); }
void set_message_limit(uint64_t bytes) { limit.store(bytes, std::memory_order_relaxed); }

}  // namespace tool::async
