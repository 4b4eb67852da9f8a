// Pool tasks over uv_queue_work.
#include "tool/async/task.h"

#include "tool/async/dispatch.h"

namespace tool::async {

task::task() : entity(dispatch::current(true)) { work.data = this; }

bool task::start() {
  if (queued || !loop()) return false;
  add_ref();
  if (uv_queue_work(loop(), &work, work_cb, after_work_cb) != 0) {
    done.store(true, std::memory_order_release);
    unlink();
    release();
    return false;
  }
  queued = true;
  return true;
}

void task::work_cb(uv_work_t* w) { static_cast<task*>(w->data)->run(); }

void task::after_work_cb(uv_work_t* w, int status) {
  auto* t = static_cast<task*>(w->data);
  t->was_cancelled = status == UV_ECANCELED;
  t->on_done();
  t->unlink();
  t->done.store(true, std::memory_order_release);
  t->release();
}

void task::close() {
  if (queued && !finished()) uv_cancel(reinterpret_cast<uv_req_t*>(&work));
}

}  // namespace tool::async
