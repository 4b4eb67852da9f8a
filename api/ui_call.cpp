// The UI-thread job with its claim-or-abandon handshake (see ui_call.h).
#include "api/ui_call.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "html/view/view.h"

namespace api {

namespace {

// The shared state of one posted call. `phase` moves pending -> claimed -> finished on the UI
// thread, or pending -> abandoned on the caller's; only one of the two first moves succeeds.
struct ui_job : tool::resource {
  enum phase_t { pending, claimed, finished, abandoned };
  explicit ui_job(const std::function<bool()>& w) : work(&w) {}
  std::mutex lock;
  std::condition_variable changed;
  phase_t phase = pending;
  bool result = false;
  const std::function<bool()>* work;  // the caller's, valid while it waits

  bool claim() {
    std::lock_guard<std::mutex> g(lock);
    if (phase != pending) return false;
    phase = claimed;
    return true;
  }
  void finish(bool r) {
    {
      std::lock_guard<std::mutex> g(lock);
      result = r;
      phase = finished;
    }
    changed.notify_all();
  }
  void give_up() {
    {
      std::lock_guard<std::mutex> g(lock);
      if (phase == pending) phase = abandoned;
    }
    changed.notify_all();
  }
};

class ui_job_closure : public html::view_closure {
 public:
  explicit ui_job_closure(ui_job* j) : html::view_closure(nullptr), job(j) {}
  bool run() override {
    if (!job->claim()) return true;  // abandoned: the caller is gone
    bool r = false;
    try {
      r = (*job->work)();
    } catch (...) {
      r = false;
    }
    job->finish(r);
    return true;
  }
  void drop() override { job->give_up(); }
  ~ui_job_closure() override { job->give_up(); }  // released unrun counts as dropped
  tool::handle<ui_job> job;
};

}  // namespace

tool::handle<html::view> find_view(const void* hwnd) {
  if (!hwnd) return nullptr;
  return html::view::find_registered(uint64_t(reinterpret_cast<uintptr_t>(hwnd)));
}

bool run_on_ui(html::view* v, const std::function<bool()>& work) {
  if (!v) return false;
  if (v->on_ui_thread()) return !v->closed && work();
  tool::handle<ui_job> job(new ui_job(work));
  if (!v->post_closure(new ui_job_closure(job), false)) return false;
  auto limit = std::chrono::milliseconds(html::view::ui_call_limit_ms.load(std::memory_order_relaxed));
  std::unique_lock<std::mutex> g(job->lock);
  bool settled = job->changed.wait_for(g, limit, [&] { return job->phase != ui_job::pending; });
  if (!settled) job->phase = ui_job::abandoned;  // under the lock: the UI thread cannot claim now
  // A claimed job is waited for to its end, however long it takes.
  job->changed.wait(g, [&] { return job->phase != ui_job::claimed; });
  return job->phase == ui_job::finished && job->result;
}

}  // namespace api
