// The pump's pending list, open flag and client, and the lock that links requests to pumps.
#include "tool/async/pump.h"

#include "tool/async/inet_client.h"
#include "tool/async/request.h"

namespace html {

using tool::critical_section;

critical_section& request_pump_lock() {
  static critical_section* cs = new critical_section();  // outlives every static request
  return *cs;
}

pump::~pump() {
  detach_requests();
  critical_section::lock guard(request_pump_lock());
  net = nullptr;
}

void pump::add_request(request* r) {
  if (!r) return;
  critical_section::lock guard(request_pump_lock());
  if (r->owner == this) return;
  if (r->owner) r->owner->remove_request(r);
  r->owner = this;
  for (auto& w : pending) {
    if (w.is_null()) {
      w = r;
      return;
    }
  }
  pending.push(tool::weak_handle<request>(r));
}

void pump::remove_request(request* r) {
  critical_section::lock guard(request_pump_lock());
  for (size_t i = 0; i < pending.size(); ++i) {
    if (pending[i].ptr() == r) {
      pending.remove(i);
      break;
    }
  }
  if (r->owner == this) r->owner = nullptr;
}

size_t pump::pending_count() const {
  critical_section::lock guard(request_pump_lock());
  size_t n = 0;
  for (auto& w : pending)
    if (!w.is_null()) ++n;
  return n;
}

size_t pump::pending_slots() const {
  critical_section::lock guard(request_pump_lock());
  return pending.size();
}

void pump::detach_requests() {
  critical_section::lock guard(request_pump_lock());
  for (auto& w : pending)
    if (request* r = w.ptr()) r->owner = nullptr;
  pending.clear();
}

void pump::shutdown() {
  set_open(false);
  detach_requests();
  tool::handle<inet_client> old;
  {
    critical_section::lock guard(request_pump_lock());
    old = std::move(net);
    net = nullptr;
  }
}

tool::array<tool::handle<request>> pump::take_requests() {
  set_open(false);
  tool::array<tool::handle<request>> taken;
  critical_section::lock guard(request_pump_lock());
  for (auto& w : pending)
    if (request* r = w.ptr()) {
      r->owner = nullptr;
      if (r->ref_count() > 0) taken.push(tool::handle<request>(r));  // not one already dying
    }
  pending.clear();
  return taken;
}

void pump::stop_requests(bool reopen) {
  set_open(false);
  tool::array<tool::handle<request>> stopped;
  tool::handle<inet_client> old;
  {
    critical_section::lock guard(request_pump_lock());
    for (auto& w : pending) {
      request* r = w.ptr();
      if (!r) continue;
      r->owner = nullptr;
      // A request whose last reference is being dropped is left to its destructor.
      if (r->ref_count() > 0 && !tri_is_set(r->consumed) && !r->is_done()) {
        // Completed under the lock, so a transfer finishing now finds it done and leaves it.
        r->status = 0;
        r->succeeded = 0;
        r->done_flag.exchange(1, std::memory_order_acq_rel);
        stopped.push(tool::handle<request>(r));
      }
    }
    pending.clear();
    old = std::move(net);
    net = nullptr;
  }
  for (tool::handle<request>& r : stopped) {
    tool::handle<request> h = r;
    deliver(h);
  }
  old = nullptr;
  if (reopen) set_open(true);
}

inet_client* pump::client() const {
  critical_section::lock guard(request_pump_lock());
  return net.ptr();
}

void pump::set_client(inet_client* c) {
  critical_section::lock guard(request_pump_lock());
  net = c;
}

}  // namespace html
