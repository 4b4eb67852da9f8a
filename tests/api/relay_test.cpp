// The host-callback relay over a plain view registered under a handle: the load-data steps and
// their answers, the live requests data_ready_async accepts, and the last notice when the relay
// leaves its view.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "api/host_requests.h"
#include "api/window_callback.h"
#include "api/window_functions.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/view.h"
#include "tool/async/request.h"

namespace {

// What the host answers and does during a load-data call.
struct host_script {
  uint32_t answer = 0;
  const char* record_bytes = nullptr;  // set into the record
  bool record_own_buffer = false;      // hand the request's own buffer back
  const char* data_ready_bytes = nullptr;
  std::vector<uint32_t> codes;
  HREQUEST request = nullptr;
  HWINDOW window = nullptr;
};

uint32_t scripted_host(VELKIN_CALLBACK_NOTIFICATION* n, void* param) {
  auto* s = static_cast<host_script*>(param);
  s->codes.push_back(n->code);
  if (n->code != VELKIN_LOAD_DATA) return 0;
  auto* r = reinterpret_cast<VELKIN_LOAD_DATA_NOTIFICATION*>(n);
  s->request = r->request_id;
  if (s->data_ready_bytes)
    api::data_ready(n->hwnd, nullptr, reinterpret_cast<const uint8_t*>(s->data_ready_bytes),
                    uint32_t(std::strlen(s->data_ready_bytes)));
  if (s->record_bytes) {
    r->out_data = reinterpret_cast<const uint8_t*>(s->record_bytes);
    r->out_data_size = uint32_t(std::strlen(s->record_bytes));
  }
  if (s->record_own_buffer) r->out_data_size = r->out_data_size ? r->out_data_size : 1;
  return s->answer;
}

struct registered_view {
  tool::handle<html::view> v{new html::view()};
  uint64_t handle;
  explicit registered_view(uint64_t h) : handle(h) { v->register_window(h); }
  ~registered_view() {
    v->close();
    v->unregister_window();
  }
  HWINDOW hwnd() const { return reinterpret_cast<HWINDOW>(uintptr_t(handle)); }
  tool::handle<api::window_callback> install(host_script& s) {
    tool::handle<api::window_callback> relay(new api::window_callback(hwnd(), &scripted_host, &s));
    v->set_host_callback(relay);
    return relay;
  }
};

std::string text_of(const html::request* rq) {
  return std::string(reinterpret_cast<const char*>(rq->data.head()), rq->data.size());
}

TEST(relay, load_data_answers) {
  struct row {
    const char* name;
    uint32_t answer;
    const char* record_bytes;
    const char* data_ready_bytes;
    bool result;
    bool host_completes;
    const char* data;
  };
  const row rows[] = {
      {"0 without data: the engine loads", 0, nullptr, nullptr, false, false, ""},
      {"1 without data: settled empty", 1, nullptr, nullptr, true, false, ""},
      {"bytes in the record", 0, "rec", nullptr, true, false, "rec"},
      {"data_ready during the call wins", 0, "rec", "ready", true, false, "ready"},
      {"3 first, whatever else", 3, "rec", "ready", false, true, "ready"},
      {"2: completed later", 2, nullptr, nullptr, false, true, ""},
      {"another answer with a length", 9, "rec", nullptr, true, false, "rec"},
      {"another answer without", 9, nullptr, nullptr, false, false, ""},
  };
  // Each relay hears its last notice when the next one replaces it: the scripts outlive the loop.
  host_script scripts[sizeof rows / sizeof rows[0]];
  registered_view rv(0xA001);
  size_t i = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    host_script& s = scripts[i++];
    s.answer = r.answer;
    s.record_bytes = r.record_bytes;
    s.data_ready_bytes = r.data_ready_bytes;
    tool::handle<api::window_callback> relay = rv.install(s);
    tool::handle<html::request> rq(new html::request("host:x.htm", html::DATA_HTML));
    int32_t refs = rq->ref_count();
    EXPECT_EQ(relay->on_load_data(rv.v, rq), r.result);
    EXPECT_EQ(rq->discarded == 1, r.host_completes);
    EXPECT_EQ(text_of(rq), r.data);
    EXPECT_EQ(s.request, reinterpret_cast<HREQUEST>(rq.ptr()));
    EXPECT_EQ(api::is_host_request(rq.ptr()), r.host_completes);
    // Answer 2 adds the host's reference (the host gives it back); answer 3 is held by the
    // engine until it completes.
    EXPECT_EQ(rq->ref_count(), refs + (r.host_completes ? 1 : 0));
    if (r.answer == 2) rq->release();
    // data_ready outside a load-data call has no request to add to.
    EXPECT_EQ(api::data_ready(rv.hwnd(), nullptr, reinterpret_cast<const uint8_t*>("z"), 1), 0u);
  }
}

TEST(relay, the_request_own_buffer_is_not_copied) {
  host_script s;
  registered_view rv(0xA002);
  s.record_own_buffer = true;  // hands back the request's data pointer
  tool::handle<api::window_callback> relay = rv.install(s);
  tool::handle<html::request> rq(new html::request("host:y.htm", html::DATA_HTML));
  rq->data.append(tool::bytes(reinterpret_cast<const uint8_t*>("so far"), 6));
  EXPECT_FALSE(relay->on_load_data(rv.v, rq));
  EXPECT_EQ(text_of(rq), "so far");
}

TEST(relay, data_ready_async_takes_only_live_requests) {
  host_script s;
  registered_view rv(0xA003);
  s.answer = 2;
  tool::handle<api::window_callback> relay = rv.install(s);
  const uint8_t bytes[] = {'o', 'k'};

  // A live request: completed, successful, and no longer live after.
  tool::handle<html::request> live(new html::request("host:live.htm", html::DATA_RAW));
  relay->on_load_data(rv.v, live);
  EXPECT_EQ(api::data_ready_async(rv.hwnd(), nullptr, bytes, 2, reinterpret_cast<HREQUEST>(live.ptr())), 1u);
  EXPECT_TRUE(live->is_done());
  EXPECT_EQ(live->succeeded, 1);
  EXPECT_EQ(text_of(live), "ok");
  EXPECT_EQ(api::data_ready_async(rv.hwnd(), nullptr, bytes, 2, reinterpret_cast<HREQUEST>(live.ptr())), 0u);
  live->release();  // the host's reference

  // A request the host released: gone, so refused without being read.
  html::request* released = new html::request("host:gone.htm", html::DATA_RAW);
  {
    tool::handle<html::request> hold(released);
    relay->on_load_data(rv.v, released);
  }
  released->release();  // the host's reference was the last
  EXPECT_EQ(api::data_ready_async(rv.hwnd(), nullptr, bytes, 2, reinterpret_cast<HREQUEST>(released)), 0u);

  // Pointers never handed out.
  int local = 0;
  EXPECT_EQ(api::data_ready_async(rv.hwnd(), nullptr, bytes, 2, reinterpret_cast<HREQUEST>(&local)), 0u);
  tool::handle<html::request> stranger(new html::request("host:s.htm", html::DATA_RAW));
  EXPECT_EQ(api::data_ready_async(rv.hwnd(), nullptr, bytes, 2, reinterpret_cast<HREQUEST>(stranger.ptr())), 0u);
  EXPECT_TRUE(stranger->data.is_empty());
}

TEST(relay, last_notice_once_when_it_leaves_its_view) {
  host_script first, second;
  registered_view rv(0xA004);
  tool::handle<api::window_callback> old_relay = rv.install(first);
  rv.install(second);  // replaces the first
  ASSERT_EQ(first.codes, std::vector<uint32_t>{VELKIN_ENGINE_DESTROYED});
  // Holders of the old relay reach no host through it.
  tool::handle<html::request> rq(new html::request("host:z.htm", html::DATA_HTML));
  EXPECT_FALSE(old_relay->on_load_data(rv.v, rq));
  old_relay->on_posted(rv.v, 1, 2);
  old_relay->on_detached(rv.v);
  EXPECT_EQ(first.codes.size(), 1u);
  // Closing sends it to the current one, once.
  rv.v->close();
  rv.v->close();
  EXPECT_EQ(second.codes, std::vector<uint32_t>{VELKIN_ENGINE_DESTROYED});
  EXPECT_EQ(api::get_callback_param(rv.hwnd()), nullptr);
}

TEST(relay, answer_3_is_forgotten_when_the_relay_goes) {
  html::request* watched = nullptr;
  host_script s;
  {
    registered_view rv(0xA005);
    s.answer = 3;
    tool::handle<api::window_callback> relay = rv.install(s);
    tool::handle<html::request> rq(new html::request("host:w.htm", html::DATA_RAW));
    relay->on_load_data(rv.v, rq);
    watched = rq.ptr();
    EXPECT_TRUE(api::is_host_request(watched));
  }
  EXPECT_FALSE(api::is_host_request(watched));
}

}  // namespace

namespace {

uint32_t behavior_host(VELKIN_CALLBACK_NOTIFICATION* n, void* param) {
  auto* s = static_cast<host_script*>(param);
  s->codes.push_back(n->code);
  if (n->code == VELKIN_ATTACH_BEHAVIOR) {
    auto* r = reinterpret_cast<VELKIN_ATTACH_BEHAVIOR_NOTIFICATION*>(n);
    if (std::strcmp(r->behavior_name, "hosted") == 0) {
      r->element_proc = [](void*, HELEMENT, uint32_t, void*) -> uint32_t { return 0; };
      r->element_tag = param;
    }
  }
  if (n->code == VELKIN_POSTED_NOTIFICATION) {
    auto* r = reinterpret_cast<VELKIN_POSTED_NOTIFICATION_RECORD*>(n);
    s->request = reinterpret_cast<HREQUEST>(uintptr_t(r->wparam + r->lparam));
  }
  s->window = n->hwnd;
  return 0;
}

TEST(relay, behaviours_posted_and_failure_notices) {
  host_script s;
  registered_view rv(0xA006);
  tool::handle<api::window_callback> relay(new api::window_callback(rv.hwnd(), &behavior_host, &s));
  rv.v->set_host_callback(relay);
  tool::handle<html::element> e(new html::element(html::tag::t_div));
  // The host's procedure becomes a named behaviour subscribed to every group.
  tool::handle<html::ctl> made = relay->attach_behavior(rv.v, e, tool::chars("hosted"));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->name(), tool::chars("hosted"));
  EXPECT_EQ(made->subscriptions, 0xFFFFu);
  // No host answer and no ':' in the name: no behaviour.
  EXPECT_FALSE(relay->attach_behavior(rv.v, e, tool::chars("unknown")));
  relay->on_posted(rv.v, 40, 2);
  EXPECT_EQ(s.request, reinterpret_cast<HREQUEST>(uintptr_t(42)));
  relay->on_notification(rv.v, VELKIN_GRAPHICS_CRITICAL_FAILURE, 0);
  relay->on_notification(rv.v, 3, 0);  // not a notice of the host's
  EXPECT_EQ(s.codes, (std::vector<uint32_t>{VELKIN_ATTACH_BEHAVIOR, VELKIN_ATTACH_BEHAVIOR,
                                            VELKIN_POSTED_NOTIFICATION, VELKIN_GRAPHICS_CRITICAL_FAILURE}));
  EXPECT_EQ(s.window, rv.hwnd());
}

}  // namespace
