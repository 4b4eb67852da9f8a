// Documents from the network: view setup waits for a page of the loopback server, load_url does
// not, and a transfer still in flight when the document unloads completes with status 0 while its
// late response is ignored. A binary of its own: the transfers leave the event loop's worker
// threads running, which the forking death tests of the other binaries must not meet.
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
using router_test::queued_pump;

TEST(DocumentLoading, NetworkDocuments) {
  std::atomic<bool> release{false};
  test::http_server server([&](const test::http_exchange& x, test::http_connection& c) {
    if (x.target == "/slow.png")
      for (int i = 0; i < 5000 && !release.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    c.respond(200, "Content-Type: text/html\r\n", "<p id=net>n</p>");
  });
  std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  loading_window w;
  auto* pump = new queued_pump(w.v);
  w.v->request_pump.reset(pump);

  html::window_params p(html::window_child);
  std::string page = base + "/page.htm";
  p.url = tool::string(tool::chars(page.c_str(), page.size()));
  EXPECT_TRUE(w.v->setup_document(p));
  EXPECT_NE(w.by_id(u"net"), nullptr);
  EXPECT_EQ(url_of(w.v), page);

  EXPECT_FALSE(w.v->load_url(tool::chars(page.c_str(), page.size())));
  EXPECT_EQ(pump->pending_count(), 1u);

  router_test::counted slow(base + "/slow.png", html::DATA_IMAGE);
  EXPECT_FALSE(w.v->request_data(slow.rq, false));
  EXPECT_EQ(w.v->current_document()->pending_resources, 1);
  ASSERT_TRUE(w.load("<p>local</p>", "file:///net/local.htm"));
  EXPECT_EQ(slow.rq->status, 0);
  EXPECT_EQ(*slow.notices, 1);
  release = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  pump->run();
  EXPECT_EQ(*slow.notices, 1);
  EXPECT_EQ(pump->delivered.back(), 0);
}

}  // namespace
