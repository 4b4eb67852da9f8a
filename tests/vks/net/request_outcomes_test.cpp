// Outcomes of script requests: failures through error and complete, saving into a file (never over
// an existing file for a failed request), progress, when a request starts, the argument errors,
// and the synchronous Element.request with its three ways of giving up.
#include <chrono>
#include <string>
#include <thread>

#include "tests/tool/async/scratch_folder.h"
#include "tests/vks/net/net_fixture.h"

namespace vks::net_testing {
namespace {

TEST(RequestOutcomes, AFailureCallsErrorThenCompleteWithOneErrorAndNeverSuccess) {
  page_env env;
  env.script.set("/missing", reply(404, "Content-Type: text/plain\r\n", "gone"));
  ASSERT_TRUE(env.load(
      "var first;"
      "view.request({url: 'BASE/missing', output: #string,"
      " success: function() { stdout.println('success'); },"
      " error: function(e, status) { first = e; stdout.println('error', typeof e, e.message, e.data.status,"
      "   e.data.response, status, this.url === 'BASE/missing'); },"
      " complete: function(e, status) { stdout.println('complete', e === first, status); } });"));
  EXPECT_EQ(env.wait_for("complete"), "out: error Error 404 404 gone 404 true\nout: complete true 404\n");
}

TEST(RequestOutcomes, ToFileSavesTheBytesAndPassesTheirMd5) {
  page_env env;
  test::scratch_folder dir;
  std::string path = dir.path("saved.txt");
  env.script.set("/abc", reply(200, "Content-Type: text/plain\r\n", "abc"));
  ASSERT_TRUE(env.load("view.request({url: 'BASE/abc', toFile: 'file://" + path +
                       "', success: function(digest, status) { stdout.println('saved', digest, status); } });"));
  EXPECT_EQ(env.wait_for("saved"), "out: saved 900150983cd24fb0d6963f7d28e17f72 200\n");
  EXPECT_EQ(dir.read("saved.txt"), "abc");
}

TEST(RequestOutcomes, AFailedRequestLeavesAnExistingFileByteForByte) {
  test::http_reply cut = reply(200, "Content-Type: text/plain\r\n", "0123456789");
  cut.cut_after = 4;
  const std::pair<const char*, test::http_reply> rows[] = {
      {"404", reply(404, "Content-Type: text/plain\r\n", "not found")},
      {"cut off", cut},
  };
  for (const auto& [name, r] : rows) {
    page_env env;
    test::scratch_folder dir;
    std::string path = dir.path("kept.bin");
    dir.write("kept.bin", std::string("orig\0inal", 9));
    env.script.set("/f", r);
    ASSERT_TRUE(env.load("view.request({url: 'BASE/f', toFile: '" + path +
                         "', success: function() { stdout.println('success'); },"
                         " complete: function(e) { stdout.println('complete', e.data.response); } });"));
    EXPECT_EQ(env.wait_for("complete"), "out: complete false\n") << name;
    EXPECT_EQ(dir.read("kept.bin"), std::string("orig\0inal", 9)) << name;
  }
}

TEST(RequestOutcomes, ProgressReportsBytesAndTheTotalWhenTheLengthIsKnown) {
  for (bool with_length : {true, false}) {
    page_env env;
    test::http_reply r = reply(200, "Content-Type: application/octet-stream\r\n", "abcdefgh");
    r.pieces = 4;
    r.piece_delay_ms = 40;
    r.with_length = with_length;
    env.script.set("/p", r);
    ASSERT_TRUE(env.load(
        "var notices = 0, last = '', totals = '';"
        "view.request({url: 'BASE/p',"
        " progress: function(received, total) { ++notices; last = received; totals += typeof total + ' '; },"
        " complete: function(data) { stdout.println('done', data.length, last, notices > 1, totals.indexOf("
        + std::string(with_length ? "'undefined'" : "'integer'") + ") < 0); } });"));
    EXPECT_EQ(env.wait_for("done"), "out: done 8 8 true true\n") << with_length;
  }
}

TEST(RequestOutcomes, WithoutTrySyncTheRequestStartsAfterTheScriptReturns) {
  for (bool try_sync : {false, true}) {
    page_env env;
    env.script.set("/s", reply(200, "", "x"));
    ASSERT_TRUE(env.load(""));
    vks::testing::run(env.v, std::string("view.request({url: '") + env.base + "/s', trySync: " +
                                 (try_sync ? "true" : "false") +
                                 ", complete: function() { stdout.println('complete'); } });");
    // No idle pass runs meanwhile: only a request started within the call reaches the server.
    size_t seen = 0;
    for (int i = 0; i < 300 && !seen; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      seen = env.seen().size();
    }
    EXPECT_EQ(seen, try_sync ? 1u : 0u) << try_sync;
    EXPECT_EQ(env.wait_for("complete"), "out: complete\n") << try_sync;
    EXPECT_EQ(env.seen().size(), 1u);
  }
}

struct error_case {
  const char* call;
  const char* expected;
};

TEST(RequestOutcomes, ArgumentAndPermissionErrors) {
  const error_case rows[] = {
      {"view.request({success: function() {}})", "no url provided"},
      {"view.request('BASE/x')", "Wrong type - String(\"BASE/x\"), expected instance of Object"},
      {"view.request({url: 'BASE/x', success: 5})", "Wrong type - Integer(5), expected instance of Function"},
      {"view.request({url: 'BASE/x', complete: null})", "Wrong type - null, expected instance of Function"},
      {"view.request({url: 'BASE/x', output: 'x'})", "Wrong type - String(\"x\"), expected instance of Symbol"},
      {"view.request({url: 'BASE/x', headers: [1]})", "Wrong type - Array([1]), expected instance of Object"},
      {"view.request({url: 'BASE/x', noCache: 'yes'})", "Wrong type - String(\"yes\"), expected instance of boolean"},
      {"view.request({url: 'BASE/x', proxyPort: '80a'})", "Wrong type - String(\"80a\"), expected instance of integer"},
      {"view.request({url: 'BASE/x', noCache: 'true', proxyPort: '8080', trySync: 'false'})", "accepted"},
      {"view.request({url: 'BASE/x', proxyPort: 8080.7, noCache: false})", "accepted"},
      {"$(#target).request(function() {}, 'get', 'BASE/x')", "Wrong type - String(\"get\"), expected instance of Symbol"},
      {"$(#target).request(function() {}, #get, 5)", "Wrong type - Integer(5), expected instance of String"},
  };
  for (const error_case& r : rows) {
    page_env env;
    std::string call = r.call;
    ASSERT_TRUE(env.load("try { " + call + "; stdout.println('accepted'); } catch (e) { stdout.println(e.message); }"));
    std::string expected = env.expand(r.expected);
    EXPECT_EQ(env.out(), "out: " + expected + "\n") << r.call;
  }
}

TEST(RequestOutcomes, SocketAndFileAccessAreRequired) {
  const char* attempt =
      "function attempt(f) { try { f(); stdout.println('accepted'); } catch (e) { stdout.println(e.message); } }"
      "attempt(function() { view.request({url: 'BASE/x'}); });"
      "attempt(function() { $(#target).request(function() {}, #get, 'BASE/x'); });"
      "attempt(function() { view.request({url: 'BASE/x', toFile: '/tmp/never-written'}); });";
  const std::string no_socket = "out: operation SOCKET IO is not available\n";
  {
    page_env env(feature_file_io | feature_eval);
    ASSERT_TRUE(env.load(attempt));
    EXPECT_EQ(env.out(), no_socket + no_socket + no_socket);
  }
  {
    page_env env(feature_socket_io | feature_eval);
    ASSERT_TRUE(env.load(attempt));
    EXPECT_EQ(env.out(), "out: accepted\nout: accepted\nout: operation FILE IO is not available\n");
  }
  {
    // The code of a page from the network has no socket access whatever the machine's flags.
    page_env env;
    ASSERT_TRUE(env.load(attempt, "http://127.0.0.1:9/page.htm"));
    EXPECT_EQ(env.out(), no_socket + no_socket + no_socket);
  }
}

TEST(RequestOutcomes, SynchronousElementRequestGivesStatusAndData) {
  page_env env;
  test::http_reply r = reply(200, "Content-Type: application/json\r\n", "{\"v\": 9}");
  r.delay_ms = 100;
  env.script.set("/slow", r);
  ASSERT_TRUE(env.load("var (status, data) = $(#target).request(2000, #get, 'BASE/slow');"
                       "stdout.println(status, data.v, $(#target).state.busy);"));
  EXPECT_EQ(env.out(), "out: 200 9 false\n");
}

TEST(RequestOutcomes, SynchronousElementRequestTimesOutAndTheLateAnswerDoesNothing) {
  page_env env;
  test::http_reply r = reply(200, "Content-Type: text/plain\r\n", "late");
  r.delay_ms = 200;
  env.script.set("/slow", r);
  ASSERT_TRUE(env.load(
      "try { $(#target).request(0, #get, 'BASE/slow'); stdout.println('returned'); }"
      " catch (e) { stdout.println(e.message, $(#target).state.busy); }"));
  EXPECT_EQ(env.out(), "out: time is over to complete the request false\n");
  env.idle_for(500);
  EXPECT_EQ(env.seen().size(), 1u);
  EXPECT_EQ(env.out(), "out: time is over to complete the request false\n");
}

TEST(RequestOutcomes, SynchronousElementRequestEndsWhenTheElementLeaves) {
  page_env env;
  test::http_reply r = reply(200, "", "late");
  r.delay_ms = 300;
  env.script.set("/slow", r);
  ASSERT_TRUE(env.load(
      "var el = $(#target); view.post(function() { el.remove(); });"
      "try { el.request(5000, #get, 'BASE/slow'); stdout.println('returned'); }"
      " catch (e) { stdout.println(e.message); }"));
  EXPECT_EQ(env.out(), "out: element is not in the DOM\n");
  env.idle_for(400);
  EXPECT_EQ(env.out(), "out: element is not in the DOM\n");
}

TEST(RequestOutcomes, ElementRequestWithoutAViewAnswersFalse) {
  page_env env;
  ASSERT_TRUE(env.load("var el = $(#target); el.remove();"
                       "stdout.println(el.request(function() {}, #get, 'BASE/x'), el.request(10, #get, 'BASE/x'));"));
  EXPECT_EQ(env.out(), "out: false false\n");
  EXPECT_TRUE(env.seen().empty());
}

}  // namespace
}  // namespace vks::net_testing
