// The largest message a peer may announce on a framed connection (a DataSocket message, a
// WebSocket message with all its fragments): a process-wide setting, 64 MiB unless changed.
#pragma once

#include <cstdint>

namespace tool::async {

uint64_t message_limit();
void set_message_limit(uint64_t bytes);

}  // namespace tool::async
