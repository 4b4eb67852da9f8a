// Requests: completion and delivery on the pump's thread, callbacks, progress notices, URLs,
// parameters, the content-type check and the body prepared for sending.
#include "tool/async/request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/test_pump.h"

namespace {

using html::request;
using tool::handle;

std::string text(const tool::string& s) { return std::string(s.c_str(), s.length()); }

using RequestTest = test::async_fixture;

TEST_F(RequestTest, SuccessFollowsTheStatusRange) {
  struct row {
    int32_t status;
    bool succeeds;
  } rows[] = {{199, false}, {200, true}, {299, true}, {300, false}, {-1, false},
              {0, false},   {INT32_MIN, false}, {12002, false}};
  for (auto r : rows) {
    handle<request> q = new request("http://a/", html::DATA_RAW);
    q->done(r.status);
    EXPECT_EQ(q->succeeded != 0, r.succeeds) << r.status;
    EXPECT_EQ(q->status, r.status);
    EXPECT_TRUE(q->is_done());
  }
  handle<request> q = new request("http://a/", html::DATA_RAW);
  q->complete(200);
  EXPECT_EQ(q->succeeded, 0);
  EXPECT_EQ(q->status, 200);
}

// A request is finished once: the transfer ending after the pump stopped it (an unload) leaves
// status 0 and delivers nothing more, on a thread of its own as in a real transfer.
TEST_F(RequestTest, LateCompletionOfAStoppedRequestChangesNothing) {
  test::test_pump p;
  handle<request> q = new request("http://a/", html::DATA_RAW);
  p.add_request(q);
  p.stop_requests(true);
  ASSERT_TRUE(q->is_done());
  EXPECT_EQ(p.deliveries, 1);
  std::thread late([q] { q->done(200); });
  late.join();
  EXPECT_EQ(q->status, 0);
  EXPECT_EQ(q->succeeded, 0);
  while (tool::async::dispatch::current(true)->pump()) {
  }
  EXPECT_EQ(p.deliveries, 1);

  handle<request> r = new request("http://a/", html::DATA_RAW);
  r->complete(-1);
  r->done(200);
  EXPECT_EQ(r->status, -1);
  EXPECT_EQ(r->succeeded, 0);
}

TEST_F(RequestTest, CompletedWithoutPumpPostsNothing) {
  handle<request> q = new request("http://a/", html::DATA_RAW);
  bool called = false;
  q->add_callback([&](request*) { return called = true; });
  q->done(200);
  EXPECT_TRUE(q->is_done());
  EXPECT_FALSE(tool::async::dispatch::current(true)->pump());
  EXPECT_FALSE(called);
}

TEST_F(RequestTest, LastAddedCallbackRunsFirstAndConsumes) {
  handle<request> q = new request("http://a/", html::DATA_RAW);
  std::vector<char> order;
  q->add_callback([&](request*) { order.push_back('A'); return false; });
  q->add_callback([&](request*) { order.push_back('B'); return true; });
  EXPECT_TRUE(q->notify_callbacks());
  EXPECT_EQ(order, std::vector<char>{'B'});
  EXPECT_EQ(q->consumed, 1);
  EXPECT_FALSE(q->notify_callbacks());
  EXPECT_EQ(order.size(), 1u);

  handle<request> n = new request("http://a/", html::DATA_RAW);
  n->add_callback([&](request*) { order.push_back('C'); return false; });
  n->add_callback([&](request*) { order.push_back('D'); return false; });
  EXPECT_FALSE(n->notify_callbacks());
  EXPECT_EQ(order, (std::vector<char>{'B', 'D', 'C'}));
  EXPECT_EQ(n->consumed, html::TRI_UNSET);
}

TEST_F(RequestTest, CompletionOnAnotherThreadIsDeliveredOnThePumpThread) {
  test::test_pump p;
  handle<request> q = new request("http://a/", html::DATA_RAW);
  p.add_request(q);
  EXPECT_EQ(q->get_pump(), &p);
  EXPECT_EQ(p.pending_count(), 1u);
  std::thread::id ran_on;
  int32_t seen_status = 0;
  q->add_callback([&](request* r) {
    ran_on = std::this_thread::get_id();
    seen_status = r->status;
    return true;
  });
  std::thread worker([&] {
    static const tool::byte body[] = {'o', 'k'};
    q->append_data(tool::bytes(body, 2));
    q->done(204);
  });
  worker.join();
  ASSERT_TRUE(test::pump_until(p.d, [&] { return p.deliveries == 1; }));
  EXPECT_EQ(ran_on, std::this_thread::get_id());
  EXPECT_EQ(seen_status, 204);
  EXPECT_EQ(q->data.size(), 2u);
  EXPECT_EQ(p.pending_count(), 0u);
  EXPECT_EQ(q->get_pump(), nullptr);
}

TEST_F(RequestTest, PendingListReusesTheSlotOfAGoneRequest) {
  test::test_pump p;
  handle<request> a = new request("http://a/", html::DATA_RAW);
  handle<request> b = new request("http://b/", html::DATA_RAW);
  p.add_request(a);
  p.add_request(b);
  p.add_request(b);  // already there
  EXPECT_EQ(p.pending_slots(), 2u);
  a = nullptr;  // a leaves the list when it dies
  EXPECT_EQ(p.pending_count(), 1u);
  handle<request> c = new request("http://c/", html::DATA_RAW);
  handle<request> d = new request("http://d/", html::DATA_RAW);
  p.add_request(c);
  p.add_request(d);
  EXPECT_EQ(p.pending_count(), 3u);
  EXPECT_EQ(p.pending_slots(), 3u);
  c->detach_from_pump();
  EXPECT_EQ(p.pending_count(), 2u);
  EXPECT_EQ(c->get_pump(), nullptr);
}

TEST_F(RequestTest, ShutdownAndDestructionDetachPendingRequests) {
  handle<request> q = new request("http://a/", html::DATA_RAW);
  {
    test::test_pump p;
    p.add_request(q);
    EXPECT_TRUE(q->pump_open());
    p.shutdown();
    EXPECT_FALSE(p.is_open());
    EXPECT_EQ(q->get_pump(), nullptr);
    EXPECT_FALSE(q->pump_open());
    q->done(200);
    EXPECT_EQ(p.posts.load(), 0);
    p.set_open(true);
    handle<request> r = new request("http://b/", html::DATA_RAW);
    p.add_request(r);
    q = r;
  }
  // The pump is gone: completing from another thread posts nowhere.
  std::thread worker([&] {
    static const tool::byte body[] = {'x'};
    q->append_data(tool::bytes(body, 1));
    q->done(200);
  });
  worker.join();
  EXPECT_EQ(q->get_pump(), nullptr);
  EXPECT_TRUE(q->is_done());
}

TEST_F(RequestTest, DeliveryQueuedBeforeThePumpDiedDeliversNothing) {
  handle<request> q = new request("http://a/", html::DATA_RAW);
  bool called = false;
  q->add_callback([&](request*) { return called = true; });
  tool::async::dispatch* d = tool::async::dispatch::current(true);
  {
    test::test_pump p;
    p.add_request(q);
    q->done(200);  // queued on the dispatcher, not yet run
  }
  d->pump();
  EXPECT_FALSE(called);
}

TEST_F(RequestTest, ProgressNoticesNeverOverlapAndTheLastCarriesTheFullSize) {
  test::test_pump p;
  handle<request> q = new request("http://a/", html::DATA_RAW);
  q->expected_length = 64 * 100;
  p.add_request(q);
  std::vector<size_t> sizes;
  std::vector<size_t> totals;
  q->add_progress_callback([&](request*, size_t n, size_t total) {
    sizes.push_back(n);
    totals.push_back(total);
    return false;
  });
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    tool::byte chunk[64] = {};
    for (int i = 0; i < 100; ++i) {
      q->append_data(tool::bytes(chunk, sizeof chunk));
      // At most one notice is posted and not yet run.
      EXPECT_LE(p.posts.load() - int(sizes.size()), 2);
    }
    q->append_data(tool::bytes());
    finished = true;
  });
  bool arrived = test::pump_until(p.d, [&] {
    return finished.load() && !sizes.empty() && sizes.back() == 6400;
  });
  worker.join();
  ASSERT_TRUE(arrived);
  p.d->pump();
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), 6400u);
  for (size_t i = 1; i < sizes.size(); ++i) EXPECT_LE(sizes[i - 1], sizes[i]);
  for (size_t t : totals) EXPECT_EQ(t, 6400u);
}

TEST_F(RequestTest, ProgressCallbackAddedAfterDataBeganStillGetsNotices) {
  test::test_pump p;
  handle<request> q = new request("http://a/", html::DATA_RAW);
  p.add_request(q);
  tool::byte chunk[10] = {};
  q->append_data(tool::bytes(chunk, 10));
  EXPECT_EQ(p.posts.load(), 0);
  size_t last = 0;
  q->add_progress_callback([&](request*, size_t n, size_t total) {
    last = n;
    EXPECT_EQ(total, 0u);  // no expected length
    return true;
  });
  q->append_data(tool::bytes(chunk, 10));
  ASSERT_TRUE(test::pump_until(p.d, [&] { return last == 20; }));
}

TEST_F(RequestTest, RealUrl) {
  struct row {
    const char* url;
    const char* final_url;
    const char* expected;
  } rows[] = {
      {"http://h.com/a/b.htm", "", "http://h.com/a/b.htm"},
      {"http://h.com/a/b.htm", "http://h.com/a/b.htm", "http://h.com/a/b.htm"},
      {"http://h.com/a/b.htm", "c/d.htm", "http://h.com/a/c/d.htm"},
      {"http://h.com/a/b.htm", "/x", "http://h.com/x"},
      {"http://h.com/a/b.htm", "https://o.org/y", "https://o.org/y"},
  };
  for (auto& r : rows) {
    handle<request> q = new request(r.url, html::DATA_HTML);
    q->final_url = r.final_url;
    EXPECT_EQ(text(q->real_url()), r.expected) << r.final_url;
  }
}

TEST_F(RequestTest, TargetUrlCarriesGetParameters) {
  handle<request> q = new request("http://h.com/p?x=1", html::DATA_RAW);
  q->parameters.push({u"a", u"1"});
  q->parameters.push({u"b", u"two words"});
  EXPECT_EQ(text(q->target_url().path_and_query()), "/p?x=1&a=1&b=two%20words");

  handle<request> plain = new request("http://h.com/p", html::DATA_RAW);
  plain->parameters.push({u"k", u"\u00e9&="});
  EXPECT_EQ(text(plain->target_url().path_and_query()), "/p?k=%C3%A9%26%3D");

  plain->method = html::METHOD_POST;
  EXPECT_EQ(text(plain->target_url().path_and_query()), "/p");
}

TEST_F(RequestTest, AcceptContentType) {
  struct row {
    int32_t type;
    const char* content_type;
    bool accepted;
    const char* charset;
  } rows[] = {
      {html::DATA_HTML, "text/html; charset=windows-1251", true, "windows-1251"},
      {html::DATA_HTML, "application/zip", true, ""},
      {html::DATA_HTML, "application/xhtml+xml", true, ""},
      {html::DATA_HTML, "image/png", false, ""},
      {html::DATA_STYLE, "text/css", true, ""},
      {html::DATA_SCRIPT, "image/png", false, ""},
      {html::DATA_SCRIPT, "application/zip", false, ""},
      {html::DATA_SCRIPT, "application/json", true, ""},
      {html::DATA_SCRIPT, "application/javascript", true, ""},
      {html::DATA_SCRIPT, "text/plain;charset=utf-8", true, "utf-8"},
      {html::DATA_IMAGE, "image/png; name=x", true, ""},
      {html::DATA_IMAGE, "text/html", false, ""},
      {html::DATA_CURSOR, "application/octet-stream", true, ""},
      {html::DATA_CURSOR, "text/plain", false, ""},
      {html::DATA_RAW, "whatever/thing", true, ""},
      {html::DATA_FONT, "font/woff2", true, ""},
      {html::DATA_AUDIO, "audio/mpeg", true, ""},
  };
  for (auto& r : rows) {
    handle<request> q = new request("http://a/", r.type);
    EXPECT_EQ(q->accept_content_type(r.content_type), r.accepted) << r.type << " " << r.content_type;
    EXPECT_EQ(text(q->content_type), r.content_type);
    EXPECT_EQ(text(q->charset), r.charset);
  }
  for (int type = 0; type <= 7; ++type) {
    handle<request> q = new request("http://a/", type);
    EXPECT_TRUE(q->accept_content_type(""));
  }
}

TEST_F(RequestTest, BuildSendData) {
  auto header = [](request* q, const char* name) {
    const tool::string* v = q->request_headers.find(tool::string(name));
    return v ? text(*v) : std::string("<none>");
  };
  handle<request> get = new request("http://a/", html::DATA_RAW);
  get->parameters.push({u"a", u"1"});
  get->build_send_data();
  EXPECT_EQ(header(get, "Accept-Encoding"), "gzip, deflate");
  EXPECT_EQ(get->request_headers.size(), 1u);
  EXPECT_TRUE(get->data.is_empty());

  handle<request> body = new request("http://a/", html::DATA_RAW);
  body->method = html::METHOD_POST;
  body->data.append(reinterpret_cast<const tool::byte*>("hello"), 5);
  body->build_send_data();
  EXPECT_EQ(header(body, "Content-Type"), "application/x-www-form-urlencoded;charset=utf-8");
  EXPECT_EQ(header(body, "Content-Length"), "5");

  handle<request> form = new request("http://a/", html::DATA_RAW);
  form->method = html::METHOD_PUT;
  form->content_type = "text/plain";
  form->parameters.push({u"a", u"1 2"});
  form->parameters.push({u"b", u""});
  form->build_send_data();
  EXPECT_EQ(header(form, "Content-Type"), "text/plain");
  EXPECT_EQ(header(form, "Content-Length"), "<none>");
  EXPECT_TRUE(form->content_type.is_empty());
  EXPECT_EQ(std::string(form->data.begin(), form->data.end()), "a=1%202&b=");
}

}  // namespace
