// html::pump: the way into a view's UI thread for closures and for completed requests. The view
// implements post and deliver; the base keeps the open flag, the pending requests and the view's
// network client.
#pragma once

#include <atomic>
#include <functional>

#include "tool/array.h"
#include "tool/async/inet_client.h"
#include "tool/critical_section.h"
#include "tool/handle.h"
#include "tool/weak.h"

namespace html {

class request;

// The process-wide lock that guards the link between requests and their pumps: the pending
// lists and each request's pump pointer. Completing a request posts under it, so a pump that
// detaches its requests under it can never be posted to afterwards.
tool::critical_section& request_pump_lock();

class pump {
 public:
  pump() = default;
  pump(const pump&) = delete;
  pump& operator=(const pump&) = delete;
  // Detaches the requests still pending. A derived pump calls detach_requests first in its own
  // destructor, so that no completion can post into a half-destroyed object.
  virtual ~pump();

  // Queues a closure to the UI thread; with wait, returns after it ran or gave up.
  virtual void post(std::function<bool()> fn, bool wait) = 0;
  // On the UI thread: hands over a completed request; consumes the handle.
  virtual bool deliver(tool::handle<request>& r) = 0;

  // Gives the request this pump and adds it to the pending list, reusing the slot of a request
  // that is gone.
  void add_request(request* r);
  // Removes the request from the pending list and clears its pump.
  void remove_request(request* r);
  // Requests still pending (live ones only).
  size_t pending_count() const;
  // Entries of the pending list, the slots of requests that are gone included.
  size_t pending_slots() const;

  bool is_open() const { return open.load(std::memory_order_acquire); }
  void set_open(bool v) { open.store(v, std::memory_order_release); }
  // While the view unloads a document: closes, drops the client and detaches every pending
  // request, whose transfer then stops. Call it without holding a lock that post takes.
  void shutdown();
  // Closes the pump and hands back the requests still pending (counted), each detached from it,
  // in the order they were added.
  tool::array<tool::handle<request>> take_requests();

  // While the view unloads a document: every pending request that is not done and that the
  // host did not take completes with status 0 and is handed to deliver at once; then the pump
  // drops its client and stays closed, or opens again with `reopen`. A response that arrives
  // later for one of them is not delivered.
  void stop_requests(bool reopen);

  inet_client* client() const;
  void set_client(inet_client* c);

 protected:
  // Detaches every pending request: each one's pump reads null from then on.
  void detach_requests();

 private:
  std::atomic<bool> open{true};
  tool::array<tool::weak_handle<request>> pending;  // under request_pump_lock
  tool::handle<inet_client> net;                    // under request_pump_lock
};

}  // namespace html
