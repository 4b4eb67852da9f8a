// The request table over a real html::request: null and index results, completion states, headers
// replaced by name, and bytes and completion from a worker thread.
#include "api/request_table.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "api/host_requests.h"
#include "tool/async/request.h"
#include "tool/handle.h"

namespace {

const VelkinRequestApi& rt() { return *api::request_api(); }

HREQUEST h(html::request* r) { return reinterpret_cast<HREQUEST>(r); }

tool::handle<html::request> make_request() {
  tool::handle<html::request> r(new html::request(tool::chars("http://host/a.png"), html::DATA_IMAGE));
  r->method = html::METHOD_POST;
  r->parameters.push({tool::wstring(u"q"), tool::wstring(u"one")});
  return r;
}

struct wide_sink {
  std::u16string text;
  int calls = 0;
};
void take_wide(const char16_t* t, uint32_t n, void* p) {
  auto* s = static_cast<wide_sink*>(p);
  s->text.assign(t, n);
  ++s->calls;
}
void take_narrow(const char* t, uint32_t n, void* p) { static_cast<std::string*>(p)->assign(t, n); }
void take_bytes(const uint8_t* b, uint32_t n, void* p) {
  static_cast<std::string*>(p)->assign(reinterpret_cast<const char*>(b), n);
}

TEST(RequestTable, NullArgumentsAnswerOne) {
  auto r = make_request();
  uint32_t n = 0;
  EXPECT_EQ(rt().add_ref(nullptr), 1u);
  EXPECT_EQ(rt().request_type(nullptr, &n), 1u);
  EXPECT_EQ(rt().request_type(h(r.ptr()), nullptr), 1u);
  EXPECT_EQ(rt().url(h(r.ptr()), nullptr, nullptr), 1u);
  EXPECT_EQ(rt().times(h(r.ptr()), &n, nullptr), 1u);
  EXPECT_EQ(rt().set_request_header(h(r.ptr()), nullptr, u"v"), 1u);
  // A chunk without bytes but with a length is refused.
  EXPECT_EQ(rt().append_data_chunk(h(r.ptr()), nullptr, 4), 1u);
  EXPECT_EQ(r->data.size(), 0u);
}

TEST(RequestTable, FieldsAndIndexedGetters) {
  auto r = make_request();
  uint32_t n = 0;
  ASSERT_EQ(rt().request_type(h(r.ptr()), &n), 0u);
  EXPECT_EQ(n, 2u);
  ASSERT_EQ(rt().requested_data_type(h(r.ptr()), &n), 0u);
  EXPECT_EQ(n, 1u);
  ASSERT_EQ(rt().proxy_port(h(r.ptr()), &n), 0u);
  EXPECT_EQ(n, 0u);  // unset
  std::string narrow;
  ASSERT_EQ(rt().url(h(r.ptr()), take_narrow, &narrow), 0u);
  EXPECT_EQ(narrow, "http://host/a.png");
  wide_sink sink;
  ASSERT_EQ(rt().param_value(h(r.ptr()), 0, take_wide, &sink), 0u);
  EXPECT_EQ(sink.text, u"one");
  sink = {};
  EXPECT_EQ(rt().param_name(h(r.ptr()), uint32_t(-1), take_wide, &sink), 2u);
  EXPECT_EQ(rt().param_name(h(r.ptr()), 1, take_wide, &sink), 2u);
  EXPECT_EQ(rt().header_name(h(r.ptr()), 0, take_wide, &sink), 2u);
  EXPECT_EQ(sink.calls, 0);
}

TEST(RequestTable, TextFieldsAndEmptyData) {
  auto r = make_request();
  ASSERT_EQ(rt().set_received_data_type(h(r.ptr()), "image/png"), 0u);
  ASSERT_EQ(rt().set_received_data_encoding(h(r.ptr()), "utf-8"), 0u);
  EXPECT_EQ(std::string(r->charset.c_str()), "utf-8");
  std::string narrow = "x";
  ASSERT_EQ(rt().received_data_type(h(r.ptr()), take_narrow, &narrow), 0u);
  EXPECT_EQ(narrow, "image/png");
  ASSERT_EQ(rt().proxy_host(h(r.ptr()), take_narrow, &narrow), 0u);
  EXPECT_EQ(narrow, "");
  r->proxy_port = 8080;
  uint32_t port = 0, started = 0, ended = 7;
  ASSERT_EQ(rt().proxy_port(h(r.ptr()), &port), 0u);
  EXPECT_EQ(port, 8080u);
  ASSERT_EQ(rt().times(h(r.ptr()), &started, &ended), 0u);
  EXPECT_EQ(started, r->start_time);
  EXPECT_EQ(ended, 0u);
  struct seen {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(1);
    uint32_t length = 9;
  } got;
  ASSERT_EQ(rt().get_data(h(r.ptr()), [](const uint8_t* b, uint32_t n, void* p) {
              static_cast<seen*>(p)->bytes = b;
              static_cast<seen*>(p)->length = n;
            }, &got),
            0u);
  EXPECT_EQ(got.bytes, nullptr);  // nothing received: null and 0
  EXPECT_EQ(got.length, 0u);
}

TEST(RequestTable, HeaderSetReplacesByNameElseAppends) {
  auto r = make_request();
  ASSERT_EQ(rt().set_request_header(h(r.ptr()), u"Accept", u"a/b"), 0u);
  ASSERT_EQ(rt().set_request_header(h(r.ptr()), u"X-\u00e9", u"1"), 0u);
  ASSERT_EQ(rt().set_request_header(h(r.ptr()), u"Accept", u"c/d"), 0u);
  uint32_t n = 0;
  ASSERT_EQ(rt().header_count(h(r.ptr()), &n), 0u);
  EXPECT_EQ(n, 2u);
  wide_sink sink;
  ASSERT_EQ(rt().header_value(h(r.ptr()), 0, take_wide, &sink), 0u);
  EXPECT_EQ(sink.text, u"c/d");
  ASSERT_EQ(rt().header_name(h(r.ptr()), 1, take_wide, &sink), 0u);
  EXPECT_EQ(sink.text, u"X-\u00e9");  // through the 8-bit form and back
  ASSERT_EQ(rt().set_response_header(h(r.ptr()), u"Server", u"s"), 0u);
  ASSERT_EQ(rt().response_header_count(h(r.ptr()), &n), 0u);
  EXPECT_EQ(n, 1u);
}

TEST(RequestTable, CompletionStates) {
  struct row {
    bool succeed;
    uint32_t status;
    uint32_t state;
  };
  const row rows[] = {{false, 404, 2}, {true, 302, 2}, {true, 200, 1}};
  for (const row& c : rows) {
    auto r = make_request();
    uint32_t state = 9, status = 9;
    ASSERT_EQ(rt().completion_status(h(r.ptr()), &state, &status), 0u);
    EXPECT_EQ(state, 0u);
    const uint8_t body[] = {'o', 'k'};
    auto finish = c.succeed ? rt().set_succeeded : rt().set_failed;
    ASSERT_EQ(finish(h(r.ptr()), c.status, body, 2), 0u);
    ASSERT_EQ(rt().completion_status(h(r.ptr()), &state, &status), 0u);
    EXPECT_EQ(state, c.state) << c.status;
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(r->is_done());
    std::string got;
    ASSERT_EQ(rt().get_data(h(r.ptr()), take_bytes, &got), 0u);
    EXPECT_EQ(got, "ok");
  }
}

// A request the engine held for the host (answer 3) stops being the host's once completed here.
TEST(RequestTable, CompletionEndsTheHostsTurn) {
  auto r = make_request();
  int32_t before = r->ref_count();
  api::hand_to_host(r.ptr(), nullptr, true);
  EXPECT_TRUE(api::is_host_request(r.ptr()));
  ASSERT_EQ(rt().set_failed(h(r.ptr()), 500, nullptr, 0), 0u);
  EXPECT_FALSE(api::is_host_request(r.ptr()));
  EXPECT_EQ(r->ref_count(), before);
}

// A host thread appends and completes; the bytes and the verdict are seen after it, and a chunk
// after completion is not taken.
TEST(RequestTable, WorkerThreadAppendsAndCompletes) {
  auto r = make_request();
  std::thread worker([rq = h(r.ptr())] {
    const uint8_t part[] = {'a', 'b', 'c'};
    for (int i = 0; i < 100; ++i) rt().append_data_chunk(rq, part, 3);
    rt().set_succeeded(rq, 200, nullptr, 0);
    rt().append_data_chunk(rq, part, 3);
  });
  worker.join();
  uint32_t state = 0, status = 0;
  ASSERT_EQ(rt().completion_status(h(r.ptr()), &state, &status), 0u);
  EXPECT_EQ(state, 1u);
  EXPECT_EQ(r->data.size(), 300u);
}

}  // namespace
