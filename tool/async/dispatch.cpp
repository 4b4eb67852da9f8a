// The per-thread dispatcher: posting, pumping, the entity list and the thread-end sequence.
#include "tool/async/dispatch.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "pal/window/event_loop.h"
#include "tool/async/entity.h"
#include "tool/async/wake_ui.h"
#include "tool/startup.h"

namespace tool::async {

namespace {

uv_key_t slot;
std::once_flag slot_once;
std::atomic<bool> slot_open{false};

[[noreturn]] void fatal(const char* what) {
  std::fprintf(stderr, "dispatch: %s failed\n", what);
  std::abort();
}

void close_handle(uv_handle_t* h, void*) {
  if (!uv_is_closing(h)) uv_close(h, nullptr);
}

}  // namespace

void dispatch::open_slot() {
  std::call_once(slot_once, [] {
    if (uv_key_create(&slot) != 0) fatal("allocating the thread slot");
    slot_open.store(true, std::memory_order_release);
  });
}

void dispatch::close_slot() {
  if (slot_open.exchange(false, std::memory_order_acq_rel)) uv_key_delete(&slot);
}

namespace {
// The slot is a start-up global: allocated before main, freed at exit.
struct slot_global {
  slot_global() { dispatch::open_slot(); }
  ~slot_global() { dispatch::close_slot(); }
  slot_global(const slot_global&) = delete;
  slot_global& operator=(const slot_global&) = delete;
} dispatcher_slot TOOL_STARTUP(dispatcher_slot);
}  // namespace

dispatch::dispatch() {
  if (uv_loop_init(&uv) != 0) fatal("uv_loop_init");
  uv.data = this;
  root = new root_entity();
}

dispatch::~dispatch() {
  if (watched) pal::clear_loop_watch();
  // Handles still open are closed, and work still queued on the pool is waited for: its
  // completion would otherwise land on a freed loop.
  uv_walk(&uv, close_handle, nullptr);
  ++loop_depth;
  uv_run(&uv, UV_RUN_DEFAULT);
  --loop_depth;
  close_finished();
  uv_loop_close(&uv);
  delete root;
}

dispatch* dispatch::current(bool create) {
  open_slot();
  if (!slot_open.load(std::memory_order_acquire)) return nullptr;
  auto* d = static_cast<dispatch*>(uv_key_get(&slot));
  if (d || !create) return d;
  d = new dispatch();
  d->add_ref();  // the slot's reference
  uv_key_set(&slot, d);
  return d;
}

void dispatch::post(dispatch* d, std::function<void()> f, bool wait) {
  if (!d) return;
  if (wait && d == current(false)) {
    f();
    return;
  }
  if (wait) {
    uv_sem_t sem;
    if (uv_sem_init(&sem, 0) != 0) fatal("uv_sem_init");
    handle<func_block> b = new func_block(std::move(f), &sem);
    {
      critical_section::lock guard(d->posted_lock);
      d->posted.push(b);
    }
    html::wake_ui();
    uv_sem_wait(&sem);
    b = nullptr;
    uv_sem_destroy(&sem);
    return;
  }
  handle<func_block> b = new func_block(std::move(f));
  critical_section::lock guard(d->posted_lock);
  d->posted.push(b);
  html::wake_ui();
}

bool dispatch::pump() {
  array<handle<func_block>> taken;
  {
    critical_section::lock guard(posted_lock);
    taken.swap(posted);
  }
  for (auto& b : taken) {
    if (b->fn) b->fn();
    if (b->completion) uv_sem_post(b->completion);
  }
  taken.clear();

  if (loop_depth == 0) {
    ++loop_depth;
    for (int i = 0; i < 16 && uv_loop_alive(&uv); ++i) uv_run(&uv, UV_RUN_NOWAIT);
    --loop_depth;
  }
  close_finished();
  if (uv_loop_alive(&uv)) return true;
  critical_section::lock guard(posted_lock);
  return !posted.is_empty();
}

void dispatch::watch_in_event_loop(std::function<void()> ready) {
  if (!ready) ready = [this] { pump(); };
  watched = true;
  // uv_backend_timeout answers 0 for a loop with nothing active; such a loop sleeps until woken.
  pal::set_loop_watch(
      uv_backend_fd(&uv), [this] { return uv_loop_alive(&uv) ? uv_backend_timeout(&uv) : -1; },
      std::move(ready));
}

void dispatch::link(entity* e) { e->link_after(root); }

void dispatch::for_each_entity(const std::function<void(entity*)>& f) {
  for (auto* l = root->next_link(); l != root;) {
    auto* next = l->next_link();
    f(l->item());
    l = next;
  }
}

void dispatch::close_finished() {
  for (auto* l = root->next_link(); l != root;) {
    auto* next = l->next_link();
    entity* e = l->item();
    if (e->finished()) {
      e->unlink();
      if (!e->alive()) {
        e->before_delete();
        delete e;
      }
    }
    l = next;
  }
}

bool dispatch::has_work() {
  if (uv_loop_alive(&uv)) return true;
  critical_section::lock guard(posted_lock);
  return !posted.is_empty();
}

void dispatch::wait(int limit_ms) {
  {
    critical_section::lock guard(posted_lock);
    if (!posted.is_empty()) return;
  }
  if (!uv_loop_alive(&uv)) return;
  int timeout = uv_backend_timeout(&uv);
  if (timeout < 0 || timeout > limit_ms) timeout = limit_ms;
  if (timeout == 0) return;
  pollfd ready{uv_backend_fd(&uv), POLLIN, 0};
  ::poll(&ready, 1, timeout);
}

void dispatch::end_thread() {
  dispatch* d = current(false);
  if (!d) return;
  d->pump();
  d->for_each_entity([](entity* e) {
    if (e->active()) e->close();
  });
  d->pump();
  d->close_finished();
  uv_key_set(&slot, nullptr);
  d->release();
}

}  // namespace tool::async
