// tool::async::task: an entity whose body runs on a thread of libuv's pool and whose completion
// comes back on the thread that started it.
#pragma once

#include <atomic>

#include "tool/async/entity.h"

namespace tool::async {

class task : public entity {
 public:
  // Made on the calling thread's dispatcher (created when missing).
  task();

  // Queues the body on the pool; the task holds a reference on itself until its completion ran.
  // False when the loop refused the work.
  bool start();

  // The body, on a pool thread: it must touch nothing of the dispatcher.
  virtual void run() = 0;
  // On the loop thread after the body (or after a cancellation, when the body never ran).
  virtual void on_done() {}

  // Cancels the work when it has not started yet.
  void close() override;
  bool active() override { return !done.load(std::memory_order_acquire); }
  bool finished() override { return done.load(std::memory_order_acquire); }

  // True when close cancelled the work before the body ran.
  bool cancelled() const { return was_cancelled; }

 private:
  static void work_cb(uv_work_t* w);
  static void after_work_cb(uv_work_t* w, int status);

  uv_work_t work{};
  std::atomic<bool> done{false};
  bool queued = false;
  bool was_cancelled = false;
};

}  // namespace tool::async
