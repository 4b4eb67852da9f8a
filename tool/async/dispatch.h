// tool::async::dispatch: a thread's event loop (libuv), the entities living on it and the queue
// of closures other threads hand to it. A UI thread never blocks in the loop: it pumps it.
#pragma once

#include <uv.h>

#include <functional>

#include "tool/array.h"
#include "tool/critical_section.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace tool::async {

class entity;
class root_entity;

// A closure posted from another thread, with the poster's semaphore when it waits.
class func_block : public resource {
 public:
  explicit func_block(std::function<void()> f, uv_sem_t* done = nullptr)
      : fn(std::move(f)), completion(done) {}
  std::function<void()> fn;
  uv_sem_t* completion;
};

class dispatch : public resource {
 public:
  dispatch();
  ~dispatch() override;
  dispatch(const dispatch&) = delete;
  dispatch& operator=(const dispatch&) = delete;

  // The calling thread's dispatcher; with create, made when missing (the thread's slot keeps
  // one reference until end_thread).
  static dispatch* current(bool create = true);
  // Hands a closure to the dispatcher's thread; with wait, returns after it ran there. A caller
  // already on that thread runs a waited closure at once.
  static void post(dispatch* d, std::function<void()> f, bool wait);
  // The thread-end sequence: closes what is active, pumps, and drops the thread's dispatcher.
  static void end_thread();

  // On the owning thread: runs the posted closures and up to 16 no-wait loop iterations.
  // Answers whether work remains.
  bool pump();
  // Calls f for every entity, first to last.
  void for_each_entity(const std::function<void(entity*)>& f);
  // Unlinks finished entities, deleting those nobody holds.
  void close_finished();
  // True while the loop is alive or closures are posted.
  bool has_work();
  // On the owning thread, for programs without a window: sleeps until the loop has something to
  // run, at most `limit_ms` (a closure posted meanwhile waits for the limit); at once when
  // closures are queued or the loop is due.
  void wait(int limit_ms);

  uv_loop_t* loop() { return &uv; }
  // Lets the main thread's window-message wait watch this loop (call on the main thread, which
  // owns it): when the loop's descriptor is ready or its nearest timer is due, `ready` runs there,
  // by default a pump. A loop with nothing active is not waited on.
  void watch_in_event_loop(std::function<void()> ready = nullptr);
  // Links a new entity at the head of the list.
  void link(entity* e);

  // The thread-local slot, allocated on first use; freed at process exit.
  static void open_slot();
  static void close_slot();

 private:
  uv_loop_t uv{};
  critical_section posted_lock;
  root_entity* root;
  array<handle<func_block>> posted;
  int loop_depth = 0;  // uv_run is not re-entrant: a nested pump only runs closures
  bool watched = false;  // the window-message wait watches this loop
};

}  // namespace tool::async
