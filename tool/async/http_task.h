// html::task: one HTTP transfer of a request, run on a pool thread: request line and headers,
// body, redirects, status, response headers, the body with progress, content decoding, and
// completion through the request's own operations.
#pragma once

#include <atomic>

#include "tool/async/request.h"
#include "tool/async/task.h"
#include "tool/handle.h"

namespace html {

class task : public tool::async::task {
 public:
  explicit task(request* r);

  void run() override;
  // A transfer cancelled before it ran still completes its request, as failed.
  void on_done() override;
  // Aborts a transfer in progress, then cancels the work when it has not started.
  void close() override;

  bool aborted() const { return abort_flag.load(std::memory_order_acquire); }

 private:
  tool::handle<request> req;
  std::atomic<bool> abort_flag{false};
  std::atomic<bool> ran{false};
};

}  // namespace html
