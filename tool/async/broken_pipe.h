// Writing to a pipe or socket whose reader has gone raises SIGPIPE, whose default ends the whole
// process. Code that writes to children or peers calls this first so that the write fails with
// UV_EPIPE instead.
#pragma once

namespace tool::async {

// Ignores SIGPIPE once, unless the program set a handler of its own.
void ignore_broken_pipe_signal();

}  // namespace tool::async
