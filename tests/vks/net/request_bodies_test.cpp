// What script requests put on the wire: methods, JSON, form and multipart bodies, headers, and
// the nine kinds of Element.request, as the loopback server received them.
#include <string>

#include "tests/vks/net/net_fixture.h"

namespace vks::net_testing {
namespace {

const std::string* header(const test::http_exchange& x, const char* name) { return x.header(name); }

TEST(RequestBodies, JsonBodyIsTheParamsTextInUtf8AndTheAnswerIsParsedWhateverTheOutput) {
  page_env env;
  env.script.set("/json", reply(200, "Content-Type: text/plain\r\n", "{\"answer\": [4, 2]}"));
  ASSERT_TRUE(env.load(
      "view.request({url: 'BASE/json', type: #post, protocol: #json, output: #string, params: {a: 1, s: \"\xC3\xA4\"},"
      " success: function(data, status) { stdout.println('ok', status, data.answer[0] + data.answer[1]); } });"));
  EXPECT_EQ(env.wait_for("ok"), "out: ok 200 6\n");
  auto seen = env.seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  ASSERT_NE(header(seen[0], "Content-Type"), nullptr);
  EXPECT_EQ(*header(seen[0], "Content-Type"), "application/json;charset=utf-8");
  EXPECT_EQ(seen[0].body, "{\"a\":1,\"s\":\"\xC3\xA4\"}");
}

struct form_case {
  const char* type;
  const char* method;
  const char* target;
  const char* body;
};

TEST(RequestBodies, FormParametersGoInTheQueryOfAGetAndTheBodyOfTheOthers) {
  const form_case rows[] = {
      {"#get", "GET", "/form?a=1&b=x%20y", ""},
      {"#post", "POST", "/form", "a=1&b=x%20y"},
      {"#put", "PUT", "/form", "a=1&b=x%20y"},
      {"#delete", "DELETE", "/form", "a=1&b=x%20y"},
  };
  for (const form_case& r : rows) {
    page_env env;
    env.script.set("/form", reply(200, "Content-Type: text/plain\r\n", "done"));
    ASSERT_TRUE(env.load(std::string("view.request({url: 'BASE/form', type: ") + r.type +
                         ", params: {a: 1, b: 'x y'}, output: #string,"
                         " complete: function(data) { stdout.println(data); } });"));
    EXPECT_EQ(env.wait_for("done"), "out: done\n") << r.type;
    auto seen = env.seen();
    ASSERT_EQ(seen.size(), 1u) << r.type;
    EXPECT_EQ(seen[0].method, r.method);
    EXPECT_EQ(seen[0].target, r.target);
    EXPECT_EQ(seen[0].body, r.body);
    if (*r.body) {
      ASSERT_NE(header(seen[0], "Content-Type"), nullptr);
      EXPECT_EQ(*header(seen[0], "Content-Type"), "application/x-www-form-urlencoded;charset=utf-8");
    }
  }
}

TEST(RequestBodies, MultipartBodyHoldsBytesAsAFilePartAndOtherValuesAsText) {
  page_env env;
  env.script.set("/upload", reply(200, "Content-Type: text/plain\r\n", "stored"));
  ASSERT_TRUE(env.load(
      "var file = Bytes.fromString('A\\u0000B', 'utf-8'); file.name = 'my file.bin'; file.type = 'image/png';"
      "view.request({url: 'BASE/upload', type: #post, protocol: #multipart, params: {doc: file, note: 'hi'},"
      " complete: function(data) { stdout.println('sent'); } });"));
  EXPECT_EQ(env.wait_for("sent"), "out: sent\n");
  auto seen = env.seen();
  ASSERT_EQ(seen.size(), 1u);
  const std::string* type = header(seen[0], "Content-Type");
  ASSERT_NE(type, nullptr);
  const std::string prefix = "multipart/form-data; boundary=";
  ASSERT_EQ(type->substr(0, prefix.size()), prefix);
  std::string boundary = type->substr(prefix.size());
  EXPECT_EQ(boundary.substr(0, 18), "----------b-glade-");
  const std::string& body = seen[0].body;
  std::string file_part = "--" + boundary +
                          "\r\nContent-Disposition: form-data; name=\"doc\"; filename=\"my%20file.bin\"\r\n"
                          "Content-Type: image/png\r\n\r\n" +
                          std::string("A\0B", 3) + "\r\n";
  std::string text_part = "--" + boundary +
                          "\r\nContent-Disposition: form-data; name=\"note\"\r\n"
                          "Content-Type: text/plain; charset=utf-8\r\n\r\nhi\r\n";
  EXPECT_EQ(body, file_part + text_part + "--" + boundary + "--\r\n\r\n");
}

TEST(RequestBodies, HeadersComeFromAnObjectAndANameGivenTwiceIsSentOnceWithTheLastValue) {
  page_env env;
  env.script.set("/h", reply(200, "", "x"));
  ASSERT_TRUE(env.load(
      "view.request({url: 'BASE/h', headers: {'X-Token': 'one', 'x-token': 'two', 'X-Count': 3},"
      " complete: function() { stdout.println('back'); } });"));
  EXPECT_EQ(env.wait_for("back"), "out: back\n");
  auto seen = env.seen();
  ASSERT_EQ(seen.size(), 1u);
  int tokens = 0;
  for (auto& h : seen[0].headers)
    if (h.first == "X-Token" || h.first == "x-token") ++tokens;
  EXPECT_EQ(tokens, 1);
  ASSERT_NE(header(seen[0], "x-token"), nullptr);
  EXPECT_EQ(*header(seen[0], "x-token"), "two");
  ASSERT_NE(header(seen[0], "X-Count"), nullptr);
  EXPECT_EQ(*header(seen[0], "X-Count"), "3");
}

struct kind_case {
  const char* kind;
  const char* method;
  const char* target;
  const char* body;
};

TEST(RequestBodies, ElementRequestKindsChooseMethodAndBody) {
  const kind_case rows[] = {
      {"#get", "GET", "/k?n=5", ""},
      {"#post", "POST", "/k", "n=5"},
      {"#json", "POST", "/k", "{\"n\":5}"},
      {"#post-json", "POST", "/k", "{\"n\":5}"},
      {"#put-json", "PUT", "/k", "{\"n\":5}"},
      {"#delete-json", "DELETE", "/k", "{\"n\":5}"},
      {"#delete", "DELETE", "/k", "n=5"},
      {"#unknown", "GET", "/k?n=5", ""},
  };
  for (const kind_case& r : rows) {
    page_env env;
    env.script.set("/k", reply(200, "Content-Type: application/json\r\n", "{\"r\": 7}"));
    ASSERT_TRUE(env.load(std::string("var ok = $(#target).request(function(data, status) {"
                                     " stdout.println('got', status, data.r, this.id); }, ") +
                         r.kind + ", 'BASE/k', {n: 5}); stdout.println('accepted', ok);"));
    EXPECT_EQ(env.wait_for("got"), "out: accepted true\nout: got 200 7 target\n") << r.kind;
    auto seen = env.seen();
    ASSERT_EQ(seen.size(), 1u) << r.kind;
    EXPECT_EQ(seen[0].method, r.method) << r.kind;
    EXPECT_EQ(seen[0].target, r.target) << r.kind;
    EXPECT_EQ(seen[0].body, r.body) << r.kind;
  }
  // The two multipart kinds.
  for (const char* kind : {"#post-data", "#put-data"}) {
    page_env env;
    env.script.set("/k", reply(200, "", ""));
    ASSERT_TRUE(env.load(std::string("$(#target).request(function(data, status) { stdout.println('got', status); }, ") +
                         kind + ", 'BASE/k', {n: 5});"));
    EXPECT_EQ(env.wait_for("got"), "out: got 200\n") << kind;
    auto seen = env.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, std::string(kind) == "#post-data" ? "POST" : "PUT");
    EXPECT_NE(seen[0].body.find("name=\"n\"\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n5\r\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace vks::net_testing
