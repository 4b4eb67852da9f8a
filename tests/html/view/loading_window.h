// A test window for document loading: a window-level handler that notes the behaviour events
// it sees, markup loads and element lookup by id.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "html/dom/document.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "tests/html/view/test_window.h"

namespace loading_test {

using strings = std::vector<std::string>;

// A window-level handler that notes each behaviour event once as "code/reason" and may act on it.
class event_log : public html::ctl {
 public:
  strings seen;
  std::function<void(html::event_behavior&)> act;
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    char b[32];
    snprintf(b, sizeof b, "%u/%u", evt.code(), evt.reason());
    // The chain sees an event before and after the element passes: noted once.
    if (!evt.is_sinking() && (seen.empty() || seen.back() != b || last != &evt)) seen.push_back(b);
    last = &evt;
    if (act) act(evt);
    return false;
  }
  const html::event* last = nullptr;
};

struct loading_window {
  tool::handle<view_test::test_window> v{new view_test::test_window()};
  tool::handle<event_log> log{new event_log()};
  loading_window() {
    v->record_view = false;
    v->attach_window_handler(log);
  }
  ~loading_window() {
    log->act = nullptr;
    v->window_handlers = nullptr;
  }
  bool load(const std::string& markup, const std::string& url) {
    return v->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                        tool::chars(url.c_str(), url.size()));
  }
  // The notices so far, the queued ones delivered first.
  strings notices() {
    v->deliver_queues(false);
    strings out = log->seen;
    log->seen.clear();
    return out;
  }
  html::element* by_id(const char16_t* id) {
    html::document* d = v->current_document();
    return d ? d->element_by_id(tool::wchars(id, std::char_traits<char16_t>::length(id))) : nullptr;
  }
};

inline std::string url_of(html::view* v) {
  html::document* d = v->current_document();
  return d ? std::string(d->url().source.c_str()) : std::string("none");
}

}  // namespace loading_test
