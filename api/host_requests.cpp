// The list of live host requests, under one lock. Entries are looked up by address but matched
// through a weak handle, so a released request, or a new one at the same address, is no match.
#include "api/host_requests.h"

#include <mutex>
#include <unordered_map>

#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/weak.h"

namespace api {

namespace {

struct entry {
  tool::weak_handle<html::request> request;
  tool::handle<html::request> engine_hold;  // answer 3 only
  html::view* view;                         // compared, never followed
};

struct live_list {
  std::mutex lock;
  std::unordered_map<const void*, entry> entries;
};

live_list& list() {
  static live_list* l = new live_list();  // outlives every view
  return *l;
}

}  // namespace

void hand_to_host(html::request* rq, html::view* v, bool engine_holds) {
  if (!rq) return;
  live_list& l = list();
  std::lock_guard<std::mutex> g(l.lock);
  entry& e = l.entries[rq];
  e.request = rq;
  e.engine_hold = engine_holds ? tool::handle<html::request>(rq) : nullptr;
  e.view = v;
}

tool::handle<html::request> take_host_request(const void* handle, html::view* v) {
  if (!handle) return nullptr;
  tool::handle<html::request> dropped;  // released after the lock
  tool::handle<html::request> found;
  live_list& l = list();
  {
    std::lock_guard<std::mutex> g(l.lock);
    auto it = l.entries.find(handle);
    if (it == l.entries.end()) return nullptr;
    found = it->second.request.ptr();
    if (found && v && it->second.view != v) return nullptr;
    dropped = std::move(it->second.engine_hold);
    l.entries.erase(it);
  }
  if (!found || found->is_done()) return nullptr;
  return found;
}

bool is_host_request(const void* handle) {
  live_list& l = list();
  std::lock_guard<std::mutex> g(l.lock);
  auto it = l.entries.find(handle);
  if (it == l.entries.end()) return false;
  tool::handle<html::request> rq = it->second.request.ptr();
  return rq && !rq->is_done();
}

void forget_host_requests(html::view* v) {
  tool::array<tool::handle<html::request>> dropped;
  live_list& l = list();
  std::lock_guard<std::mutex> g(l.lock);
  for (auto it = l.entries.begin(); it != l.entries.end();) {
    if (it->second.view != v) {
      ++it;
      continue;
    }
    if (it->second.engine_hold) dropped.push(std::move(it->second.engine_hold));
    it = l.entries.erase(it);
  }
}

}  // namespace api
