// SIGPIPE ignored once per process; libuv gives every child the default dispositions again.
#include "tool/async/broken_pipe.h"

#include <signal.h>

#include <mutex>

namespace tool::async {

void ignore_broken_pipe_signal() {
  static std::once_flag done;
  std::call_once(done, [] {
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGPIPE, SIG_IGN);
  });
}

}  // namespace tool::async
