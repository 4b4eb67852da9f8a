// The Request class (one object per request, its properties, fulfill and reject, the handlers of
// then, catch and finally) and the view's request hooks onRequest and onRequestResponse.
#include <string>

#include "html/dom/document.h"
#include "tests/vks/net/net_fixture.h"
#include "tool/async/request.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"

namespace vks::net_testing {
namespace {

TEST(RequestClass, OneObjectPerRequestAndItsProperties) {
  page_env env;
  env.script.set("/p", reply(200, "Content-Type: text/plain; charset=utf-8\r\nX-One: 1\r\nX-Two: 2\r\n", "hello"));
  ASSERT_TRUE(env.load(
      "var r = view.request({url: 'BASE/p', headers: {'X-Asked': 'yes'}, output: #string});"
      "stdout.println('before', r.isConsumed, r.isSucceeded, r.requestDataType, r.requestUrl === 'BASE/p');"
      "view.onRequestResponse = function(rq) {"
      "  gc();"
      "  var h = rq.responseHeaders, names = [];"
      "  for (var n in h) if (n.indexOf('X-') == 0) names.push(n + '=' + h[n]); names.sort();"
      "  stdout.println('same', rq === r, rq.status, rq.isSucceeded, rq.response, typeof rq.responseData,"
      "    rq.responseData.length, rq.responseData.type, rq.responseMimeType, rq.responseEncoding,"
      "    rq.responseUrl === 'BASE/p', names.join(','), rq.requestHeaders['X-Asked'], rq.destination === self);"
      "};"
      "stdout.println(Request.DATA_HTML, Request.DATA_IMAGE, Request.DATA_STYLE, Request.DATA_CURSOR,"
      "  Request.DATA_FONT, Request.DATA_SOUND, Request.DATA_RAW_DATA, Request.DATA_SCRIPT);"
      "stdout.println(r);"));
  std::string out = env.wait_for("same");
  EXPECT_EQ(out, env.expand(
            "out: before false false 5 true\n"
            "out: 0 1 2 3 6 7 5 undefined\n"
            "out: Request(BASE/p)\n"
            "out: same true 200 true hello Bytes 5 text/plain; charset=utf-8 text/plain; charset=utf-8 utf-8 true "
            "X-One=1,X-Two=2 yes true\n"));
}

TEST(RequestClass, MethodsCheckTheirReceiverAndArguments) {
  page_env env;
  ASSERT_TRUE(env.load(
      "function attempt(f) { try { stdout.println(f()); }"
      " catch (e) { stdout.println(e.message.substr(e.message.lastIndexOf(', ') + 2)); } }"
      "var r = view.request({url: 'BASE/x'}), other = {fulfill: r.fulfill, then: r.then};"
      "attempt(function() { return other.fulfill(Bytes.fromString('a', 'utf-8'), 'text/plain'); });"
      "attempt(function() { return other.then(function() {}); });"
      "attempt(function() { return r.fulfill(5, 'text/plain'); });"
      "attempt(function() { return r.reject('x'); });"));
  EXPECT_EQ(env.out(),
            "out: expected instance of Request\n"
            "out: expected instance of Request\n"
            "out: expected instance of Bytes\n"
            "out: expected instance of integer\n");
}

TEST(RequestClass, AnObjectWithoutARequestIsInactive) {
  page_env env;
  ASSERT_TRUE(env.load(""));
  xvm* vm = env.v->vm.ptr();
  value empty = vm->new_native_object(vm->request_class);
  protector_t hold(vm, empty);
  EXPECT_EQ(print_to_string(vm, empty), tool::wstring(u"Request()"));
  value out = UNDEFINED_VALUE;
  for (const char* name : {"status", "response", "responseHeaders", "isConsumed", "destination"}) {
    bool raised = false;
    try {
      value holder = empty;
      get_property(vm, &holder, symbol_of(name), &out);
    } catch (const script_exception& e) {
      raised = e.code == err_text && vm->error_message() == u"inactive request";
    }
    EXPECT_TRUE(raised) << name;
  }
}

TEST(RequestClass, OnlyTheNewestHandlerRuns) {
  const std::pair<int, const char*> rows[] = {
      {200, "out: complete\n"},
      {500, "out: catch 500 true\nout: complete\n"},
  };
  for (const auto& [status, expected] : rows) {
    page_env env;
    env.script.set("/h", reply(status, "", "x"));
    ASSERT_TRUE(env.load(
        "var r = view.request({url: 'BASE/h', complete: function() { stdout.println('not reached'); }});"
        "r.then(function() { stdout.println('then'); }, function() { stdout.println('rejected'); })"
        " .catch(function(status) { stdout.println('catch', status, this === r); });"
        "view.onRequestResponse = function(rq) { stdout.println('complete'); };"));
    EXPECT_EQ(env.wait_for("complete"), expected) << status;
  }
}

TEST(RequestClass, ThenAndFinallyGetTheResponseOrTheError) {
  page_env env;
  env.script.set("/ok", reply(200, "Content-Type: application/json\r\n", "{\"n\": 3}"));
  env.script.set("/bad", reply(403, "", ""));
  ASSERT_TRUE(env.load(
      "var ok = view.request({url: 'BASE/ok'}), bad = view.request({url: 'BASE/bad'}),"
      " last = view.request({url: 'BASE/ok'});"
      "ok.then(function(data, status) { stdout.println('fulfilled', data.n, status, this === ok); });"
      "bad.then(function() { stdout.println('wrong'); },"
      " function(e) { stdout.println('rejected', typeof e, e.message, e.data === bad); });"
      "last.finally(function(status) { stdout.println('finally', status); });"));
  std::string out = env.wait_for("finally");
  out = env.wait_for("rejected");
  out = env.wait_for("fulfilled");
  EXPECT_NE(out.find("out: fulfilled 3 200 true\n"), std::string::npos) << out;
  EXPECT_NE(out.find("out: rejected Error 403 true\n"), std::string::npos) << out;
  EXPECT_NE(out.find("out: finally 200\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("wrong"), std::string::npos) << out;
}

TEST(RequestClass, RejectCompletesOnceAndALaterFulfillIsRefused) {
  page_env env;
  env.script.set("/r", reply(200, "", "from server"));
  ASSERT_TRUE(env.load(
      "var r = view.request({url: 'BASE/r'});"
      "stdout.println(r.reject(404) === r, r.isSucceeded, r.status);"
      "r.then(function() { stdout.println('then ok'); }, function(e) { stdout.println('then failed', e.message); });"
      "view.onRequestResponse = function(rq) {"
      "  stdout.println('delivered', rq.isConsumed, rq.fulfill(Bytes.fromString('a', 'utf-8'), 'text/plain'));"
      "  return true; };"));
  EXPECT_EQ(env.wait_for("delivered"), "out: true false 404\nout: then failed 404\nout: delivered true null\n");
  env.idle_for(100);
  // Rejected before it started: the request never went out.
  EXPECT_TRUE(env.seen().empty());
}

TEST(RequestHooks, OnRequestResponseDecidesIsConsumed) {
  page_env env;
  env.script.set("/a", reply(200, "", "a"));
  env.script.set("/b", reply(200, "", "b"));
  ASSERT_TRUE(env.load(
      "var first = view.request({url: 'BASE/a', complete: function() {"
      "  view.request({url: 'BASE/b', complete: function() { view.post(function() {"
      "    stdout.println('consumed', first.isConsumed, second.isConsumed); }); } }); } }), second;"
      "view.onRequestResponse = function(rq) {"
      "  if (rq.requestUrl.indexOf('/a') > 0) return true;"
      "  second = rq; };"));
  EXPECT_EQ(env.wait_for("consumed"), "out: consumed true false\n");
}

TEST(RequestHooks, EachObjectSeesOnlyItsOwnRequests) {
  page_env env;
  env.script.set("/e", reply(200, "", "e"));
  env.script.set("/d", reply(200, "", "d"));
  env.script.set("/next.htm", reply(200, "Content-Type: text/html\r\n", "<p>next</p>"));
  ASSERT_TRUE(env.load(
      "function note(who) { return function(rq) { stdout.println(who, rq.requestUrl.substr(rq.requestUrl.lastIndexOf('/'))); }; }"
      "$(#target).onRequest = note('element');"
      "self.onRequest = note('document');"
      "view.onRequest = note('view');"
      "$(#target).request(function() {"
      "  view.request({url: 'BASE/d', complete: function() { view.load('BASE/next.htm'); }}); }, #get, 'BASE/e');"));
  std::string out = env.wait_for("view");
  EXPECT_EQ(out, "out: element /e\nout: document /d\nout: view /next.htm\n");
}

TEST(RequestHooks, NoHandlerRunsWithoutADocument) {
  page_env env;
  ASSERT_TRUE(env.load("view.onRequest = function(rq) { stdout.println('seen', rq.requestUrl); };"
                       "view.onRequestResponse = function(rq) { stdout.println('response', rq.requestUrl); };"));
  tool::handle<html::request> rq(new html::request(tool::chars("data:text/plain,x"), html::DATA_RAW));
  env.v->request_data(rq, true);
  // A data URL is answered within the router: its response follows at once.
  EXPECT_EQ(env.out(), "out: seen data:text/plain,x\nout: response data:text/plain,x\n");
  size_t before = env.v->messages.size();
  ASSERT_TRUE(env.v->unload_document(true));
  ASSERT_EQ(env.v->current_document(), nullptr);
  tool::handle<html::request> later(new html::request(tool::chars("data:text/plain,y"), html::DATA_RAW));
  env.v->load_and_deliver(later, false);
  EXPECT_EQ(script_output(env.v, before), "");
}

TEST(RequestHooks, AnOnRequestThatFulfillsServesTheRequestWithoutTheNetwork) {
  page_env env;
  ASSERT_TRUE(env.load(
      "self.onRequest = function(rq) { rq.fulfill(Bytes.fromString('{\"x\": 1}', 'utf-8'), 'application/json'); };"
      "view.request({url: 'BASE/never', success: function(data, status) { stdout.println('served', data.x, status); } });"));
  EXPECT_EQ(env.wait_for("served"), "out: served 1 200\n");
  env.idle_for(100);
  EXPECT_TRUE(env.seen().empty());
}

TEST(RequestMends, AFulfillDuringASlowTransferCompletesTheRequestOnce) {
  page_env env;
  test::http_reply slow = reply(200, "Content-Type: text/plain\r\n", "worker-part-one|worker-part-two");
  slow.pieces = 2;
  slow.piece_delay_ms = 300;
  env.script.set("/slow", slow);
  ASSERT_TRUE(env.load(
      "var r, fulfilled = false, completions = 0;"
      "r = view.request({url: 'BASE/slow', output: #string, trySync: true,"
      " progress: function(received) { if (!fulfilled) { fulfilled = true;"
      "   stdout.println('fulfill', r.fulfill(Bytes.fromString('from script', 'utf-8'), 'text/plain') === r); } },"
      " complete: function(data, status) { ++completions; stdout.println('complete', completions, data, status); } });"));
  EXPECT_EQ(env.wait_for("complete"), "out: fulfill true\nout: complete 1 from script 200\n");
  env.idle_for(600);
  EXPECT_EQ(env.out(), "out: fulfill true\nout: complete 1 from script 200\n");
  EXPECT_EQ(vks::testing::run(env.v, "stdout.println('after', r.status, r.response);"), "out: after 200 from script\n");
}

}  // namespace
}  // namespace vks::net_testing
