// Script pages in the offscreen script view against the loopback HTTP server: a view that serves
// file URLs from a table and everything else through its router (the network among it), the
// server's scripted replies and log, and idle passes until the page has printed what a test
// waits for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "tests/tool/async/loopback_server.h"
#include "tests/vks/bindings/bindings_fixture.h"

namespace vks::net_testing {

using vks::testing::script_output;

class net_view : public offscreen_xview {
 public:
  explicit net_view(const html::window_params& p) : offscreen_xview(nullptr, {200, 100}, {96, 96}, p) {}
  bool load_data(html::request* rq) override {
    auto it = files.find(rq->url.c_str());
    if (it == files.end()) return offscreen_xview::load_data(rq);
    rq->data.append(reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size());
    rq->done(200);
    return true;
  }
  std::map<std::string, std::string> files;
};

// One page against one server. The view goes before the server, which ends its scripted pauses
// when it stops.
struct page_env {
  test::http_script script;
  test::http_server server{script.handler()};
  tool::handle<net_view> v;
  std::string base = "http://127.0.0.1:" + std::to_string(server.port());

  explicit page_env(uint32_t features = feature_file_io | feature_socket_io | feature_eval | feature_sys_info) {
    html::window_params p(html::window_frame);
    p.own_vm = 1;
    v = new net_view(p);
    v->vm->features = features;
  }
  ~page_env() {
    if (v) v->close();
    v = nullptr;
  }

  // The text with each "BASE" replaced by the server's URL.
  std::string expand(std::string text) const {
    for (size_t at; (at = text.find("BASE")) != std::string::npos;) text.replace(at, 4, base);
    return text;
  }
  // Loads a page running the script, expanded.
  bool load(const std::string& script_text, const char* url = "file:///page.htm") {
    std::string page = "<html><body><p id=target>t</p><script type='text/vkscript'>" + expand(script_text) +
                       "</script></body></html>";
    return vks::testing::load_page(v, page, url);
  }
  std::string out() { return script_output(v); }
  // Runs idle passes until the output holds the text, for at most five seconds; the output.
  std::string wait_for(const std::string& text) {
    for (int i = 0; i < 5000; ++i) {
      v->run_idle();
      if (out().find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out();
  }
  // Runs idle passes for the given time.
  void idle_for(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      v->run_idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // The requests the server saw.
  std::vector<test::http_exchange> seen() { return server.received(); }
};

inline test::http_reply reply(int status, std::string headers, std::string body) {
  test::http_reply r;
  r.status = status;
  r.headers = std::move(headers);
  r.body = std::move(body);
  return r;
}

}  // namespace vks::net_testing
