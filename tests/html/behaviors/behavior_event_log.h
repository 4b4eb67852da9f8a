// A window-level handler that writes every bubbling behaviour event it hears as
// "CODE source target reason" (ids, "-" for none), for pages of the list and pointer behaviours.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "html/dom/attribute_names.h"
#include "tests/html/behaviors/editor_page.h"

namespace editor_test {

class behavior_event_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    if (!codes.empty() && std::find(codes.begin(), codes.end(), evt.code()) == codes.end()) return false;
    auto id = [](html::element* e) {
      return e ? narrow(e->attributes.get(html::attribute_names::a_id).view()) : std::string("-");
    };
    std::string name = evt.code() == html::CUSTOM ? narrow(evt.name().view()) : std::to_string(evt.code());
    log.push_back(name + " " + id(evt.source()) + " " + id(evt.target.ptr()) + " " + std::to_string(evt.reason()));
    return false;
  }
  strings log;
  std::vector<uint32_t> codes;  // empty: every code
};

// A page with the log attached as a window handler; take() delivers the queue first.
struct logged_page : editor_page {
  tool::handle<behavior_event_log> events{new behavior_event_log()};
  explicit logged_page(const std::string& body) : editor_page(body) {
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
  }
  strings take() {
    view->do_idle_now();
    strings out = events->log;
    events->log.clear();
    return out;
  }
};

}  // namespace editor_test
