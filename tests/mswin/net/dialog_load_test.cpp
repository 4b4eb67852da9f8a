// View.dialog over a page the loopback HTTP server answers late: the dialog waits for the bytes
// and opens with the page, not empty.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/mswin/modal_fixture.h"
#include "tests/tool/async/loopback_server.h"

namespace {

using mswin_test::view_modal;

TEST_F(view_modal, APageServedLateOpensWithItsContent) {
  test::http_server server([](const test::http_exchange&, test::http_connection& c) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    c.respond(200, "Content-Type: text/html\r\n",
              "<html><body><p id=x>served</p><script type=\"text/vkscript\">"
              "view.post(function() { view.close($(p#x).text); });</script></body></html>");
  });
  w = open_parent();
  ASSERT_TRUE(w);
  std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/page.htm";
  EXPECT_EQ(run("stdout.println(view.dialog(\"" + url + "\"));"), "served\n");
  EXPECT_EQ(run("try { view.dialog(\"http://127.0.0.1:1/none.htm\"); } catch (e) { stdout.println(e.message); }"),
            "File not found - http://127.0.0.1:1/none.htm\n");
}

}  // namespace
