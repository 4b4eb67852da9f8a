// Documents from the network: view setup waits for a page of the loopback server; load_url does
// not, and the page becomes the document when the idle pass delivers it; a transfer still in
// flight when the document unloads completes with status 0 while its late response is ignored.
// A binary of its own: the transfers leave the event loop's worker threads running, which the
// forking death tests of the other binaries must not meet.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "html/view/window_params.h"
#include "tests/html/view/loading_window.h"
#include "tests/html/view/router_fixture.h"
#include "tests/tool/async/loopback_server.h"

namespace {

using loading_test::loading_window;
using loading_test::url_of;

tool::chars chars_of(const std::string& s) { return tool::chars(s.c_str(), s.size()); }

// Runs the view's idle passes until the test holds or about five seconds passed.
template <typename Test>
bool idle_until(loading_window& w, Test test) {
  for (int i = 0; i < 5000; ++i) {
    w.v->run_idle();
    if (test()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

TEST(DocumentLoading, LoadUrlOfANetworkPageBecomesTheDocumentOnTheIdlePass) {
  test::http_server server([&](const test::http_exchange& x, test::http_connection& c) {
    c.respond(200, "Content-Type: text/html\r\n", x.target == "/first.htm" ? "<p id=first>1</p>" : "<p id=net>n</p>");
  });
  std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  std::string page = base + "/page.htm";
  loading_window w;
  ASSERT_TRUE(w.load("<p id=old>old</p>", "file:///net/old.htm"));
  w.notices();

  EXPECT_FALSE(w.v->load_url(chars_of(page)));
  EXPECT_NE(w.by_id(u"old"), nullptr);  // nothing changes before the response is delivered
  EXPECT_EQ(w.v->pending_count(), 1u);  // the view is the request's pump
  ASSERT_TRUE(idle_until(w, [&] { return w.by_id(u"net") != nullptr; }));
  EXPECT_EQ(url_of(w.v), page);
  EXPECT_EQ(w.by_id(u"old"), nullptr);
  EXPECT_EQ(w.v->pending_count(), 0u);
  // The old document was asked (answering with its own close question, 199) and unloaded (with its
  // own closing notice, 200), the new one made, parsed and reported ready.
  loading_test::strings seen = w.notices();
  loading_test::strings want = {"199/2", "193/2", "200/0", "198/0", "194/0", "192/0", "196/0", "195/1", "21/3", "152/1"};
  EXPECT_EQ(seen, want);
}

TEST(DocumentLoading, NetworkDocuments) {
  std::atomic<bool> release{false};
  test::http_server server([&](const test::http_exchange& x, test::http_connection& c) {
    if (x.target == "/slow.png")
      for (int i = 0; i < 5000 && !release.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    c.respond(200, "Content-Type: text/html\r\n", "<p id=net>n</p>");
  });
  std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  loading_window w;

  html::window_params p(html::window_child);
  std::string page = base + "/page.htm";
  p.url = tool::string(chars_of(page));
  EXPECT_TRUE(w.v->setup_document(p));
  EXPECT_NE(w.by_id(u"net"), nullptr);
  EXPECT_EQ(url_of(w.v), page);

  router_test::counted slow(base + "/slow.png", html::DATA_IMAGE);
  EXPECT_FALSE(w.v->request_data(slow.rq, false));
  EXPECT_EQ(w.v->current_document()->pending_requests, 1);
  ASSERT_TRUE(w.load("<p>local</p>", "file:///net/local.htm"));
  EXPECT_EQ(slow.rq->status, 0);
  EXPECT_EQ(*slow.notices, 1);
  EXPECT_EQ(w.v->pending_count(), 0u);
  release = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  w.v->run_idle();
  EXPECT_EQ(*slow.notices, 1);  // the late response is not delivered
  EXPECT_EQ(url_of(w.v), "file:///net/local.htm");
}

}  // namespace
