// Responses as script values by output mode, and the automatic mode's choice by content type
// and data.
#include <string>

#include "tests/vks/net/net_fixture.h"

namespace vks::net_testing {
namespace {

// Prints what the success callback received.
const char* const describe =
    "function describe(d) {"
    "  if (d === undefined) return 'undefined';"
    "  var t = typeof d;"
    "  if (t == #Stream) return 'Stream ' + d.name + ' [' + d.toString() + ']';"
    "  if (t == #Bytes) return 'Bytes ' + d.length + ' [' + d.type + '] ' + d.name + ' ' + d[1];"
    "  if (t == #string) return 'String [' + d + ']';"
    "  return t + ' ' + JSON.stringify(d);"
    "}";

struct conversion_case {
  const char* name;
  const char* headers;
  std::string body;
  const char* output;  // the params' output property, or empty for none
  const char* expected;  // BASE stands for the server
};

TEST(ResponseConversion, OutputModesAndTheAutomaticChoice) {
  const conversion_case rows[] = {
      {"html, automatic", "Content-Type: text/html\r\n", "<p>hi</p>", "", "Stream BASE/r [<p>hi</p>]"},
      {"xml type, automatic", "Content-Type: image/svg+xml; charset=utf-8\r\n", "<svg/>", "", "Stream BASE/r [<svg/>]"},
      {"json type, automatic", "Content-Type: application/json; charset=utf-8\r\n", "{\"a\": [1]}", "",
       "object {\"a\":[1]}"},
      {"script type, automatic", "Content-Type: text/vkscript\r\n", "{b: 2}", "", "object {\"b\":2}"},
      {"octet stream with NUL, automatic", "Content-Type: application/octet-stream\r\n", std::string("a\0b", 3), "",
       "Bytes 3 [application/octet-stream] BASE/r 0"},
      {"no type, text", "", "plain", "", "Stream BASE/r [plain]"},
      {"no type, NUL", "", std::string("x\0y", 3), "", "Bytes 3 [] BASE/r 0"},
      {"koi8-r string", "Content-Type: text/plain; charset=koi8-r\r\n", "\xF0\xD2\xC9\xD7\xC5\xD4", "#string",
       "String [\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82]"},
      {"koi8-r stream", "Content-Type: text/plain; charset=koi8-r\r\n", "\xF0\xD2", "#stream",
       "Stream BASE/r [\xD0\x9F\xD1\x80]"},
      {"unknown charset string", "Content-Type: text/plain; charset=x-none\r\n", "\xC3\xA4", "#string",
       "String [\xC3\xA4]"},
      {"text as bytes", "Content-Type: text/plain\r\n", "ab", "#bytes", "Bytes 2 [text/plain] BASE/r 98"},
      {"bytes as stream", "Content-Type: application/octet-stream\r\n", "ab", "#stream", "Stream BASE/r [ab]"},
      {"text as json", "Content-Type: text/plain\r\n", "[1, 2]", "#json", "array [1,2]"},
      {"broken json", "Content-Type: application/json\r\n", "{oops", "", "undefined"},
  };
  for (const conversion_case& r : rows) {
    page_env env;
    env.script.set("/r", reply(200, r.headers, r.body));
    std::string output = *r.output ? std::string(", output: ") + r.output : std::string();
    ASSERT_TRUE(env.load(std::string(describe) + "view.request({url: 'BASE/r'" + output +
                         ", success: function(data) { stdout.println(describe(data)); } });"));
    std::string expected = env.expand(r.expected);
    EXPECT_EQ(env.wait_for("\n"), "out: " + expected + "\n") << r.name;
  }
}

TEST(ResponseConversion, AStreamIsNamedByTheUrlAfterARedirect) {
  page_env env;
  env.script.set("/old", reply(302, "Location: /new/page.html\r\n", ""));
  env.script.set("/new/page.html", reply(200, "Content-Type: text/html\r\n", "<b>moved</b>"));
  ASSERT_TRUE(env.load(std::string(describe) +
                       "view.request({url: 'BASE/old', success: function(data) { stdout.println(describe(data)); } });"));
  EXPECT_EQ(env.wait_for("\n"), "out: Stream " + env.base + "/new/page.html [<b>moved</b>]\n");
}

}  // namespace
}  // namespace vks::net_testing
