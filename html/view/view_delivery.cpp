// Cross-thread calls into a view and the delivery of completed requests on its UI thread:
// exec_on_ui_thread and post wrap a copy of the closure in a counted functor, queue it and poll
// its done flag every millisecond; deliver hands a request to whoever takes it.
#include <chrono>
#include <thread>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/view/view.h"
#include "tool/async/clock.h"
#include "tool/async/dispatch.h"
#include "tool/async/function_functor.h"
#include "tool/async/request.h"

namespace html {

namespace {

// The queued form of a cross-thread call: runs the functor once and is done whatever it answered.
class functor_closure : public view_closure {
 public:
  explicit functor_closure(tool::function_functor* f) : view_closure(nullptr), functor(f) {}
  bool run() override {
    functor->call();
    return true;
  }
  void drop() override { functor->drop(); }
  tool::handle<tool::function_functor> functor;
};

// True once the clock has passed the deadline, comparing as wrapping 32-bit numbers.
bool past(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) > 0; }

// Polls the functor every millisecond until it ran, was dropped or the limit passed; true when it
// ran.
bool wait_for(tool::function_functor* f) {
  uint32_t deadline = tool::async::ms_clock() + view::ui_call_limit_ms.load(std::memory_order_relaxed);
  for (;;) {
    uint32_t s = f->state();
    if (s == tool::function_functor::ran) return true;
    if (s == tool::function_functor::dropped) return false;
    if (past(tool::async::ms_clock(), deadline)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Records the view as a consumer of the request on every way out of deliver, and settles a
// request counted as pending that no document took.
struct delivery_end {
  html::view* v;
  html::request* rq;
  ~delivery_end() {
    v->add_request_consumer(nullptr, rq);
    html::document::settle_request(v, rq);  // counted and taken by no document: settled here
  }
};

}  // namespace

bool view::exec_on_ui_thread(std::function<bool()> fn) {
  if (on_ui_thread()) {
    if (closed) return false;
    return fn();  // an empty closure throws here, in the caller's thread
  }
  tool::handle<tool::function_functor> f(new tool::function_functor(std::function<bool()>(fn)));
  if (!post_closure(new functor_closure(f), false)) return false;  // closed: nothing will run it
  return wait_for(f);
}

void view::post(std::function<bool()> fn, bool wait) {
  if (wait && on_ui_thread()) {
    // Only this thread could run it: waiting for the queue would wait out the limit.
    if (!closed) fn();
    return;
  }
  tool::handle<tool::function_functor> f(new tool::function_functor(std::function<bool()>(fn)));
  if (!post_closure(new functor_closure(f), false) || !wait) return;
  wait_for(f);
}

bool view::deliver(tool::handle<html::request>& r) {
  tool::handle<html::request> rq = std::move(r);
  r = nullptr;
  if (!rq) return false;
  tool::handle<html::view> hold(this);
  rq->detach_from_pump();
  delivery_end end{this, rq};
  if (rq->consumed == 1) return true;

  if (tool::handle<html::view> target = rq->target_view.ptr(); target && target.ptr() != this) {
    tool::handle<html::request> passed = rq;
    return target->deliver(passed);
  }
  if (closed) return false;  // nothing reaches the elements or the loader of a closed view

  tool::handle<html::element> consumer = rq->destination.ptr();
  if (consumer && (rq->data_type == DATA_HTML || rq->data_type == DATA_RAW)) {
    uint64_t bits = state_busy;
    if (!rq->data.is_empty()) bits |= state_incomplete;
    clear_state(consumer, this, bits);
  }
  mount_zip(rq);
  if (rq->notify_callbacks()) return false;
  if (on_request_done(rq)) return false;
  if (consumer) {
    html::view* shown_in = consumer->view();
    if (!shown_in) return false;
    consumer->request_done(shown_in, rq);
    return false;
  }
  if (rq->data_type == DATA_HTML) {
    tool::handle<html::request> doc = rq;
    return load_document(doc);
  }
  if (tool::handle<html::element> root = root_element) root->request_done(this, rq);
  return false;
}

bool view::pump_async() {
  tool::async::dispatch* d = tool::async::dispatch::current(false);
  return d && d->pump();
}

bool view::has_async_work() {
  tool::async::dispatch* d = tool::async::dispatch::current(false);
  return d && d->has_work();
}

bool view::load_and_deliver(html::request* rq, bool synchronous) {
  if (!rq) return false;
  tool::handle<html::request> h(rq);
  if (!request_data(rq, synchronous)) return false;
  return deliver(h);
}

}  // namespace html
