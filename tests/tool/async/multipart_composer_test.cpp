// Multipart form bodies: the exact layout, escaping of hostile names, the MIME type fallback, and
// a round trip through an RFC 7578 reader, in memory and as a POST to a loopback server.
#include "tool/async/multipart_composer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tool/async/async_fixture.h"
#include "tests/tool/async/form_data_reader.h"
#include "tests/tool/async/loopback_server.h"
#include "tests/tool/async/test_pump.h"
#include "tool/async/internet.h"
#include "tool/async/request.h"

namespace {

using html::multipart_composer;
using html::request;
using tool::handle;

std::string text(const tool::array<tool::byte>& a) { return std::string(a.begin(), a.end()); }
std::string text(const tool::string& s) { return std::string(s.c_str(), s.length()); }
tool::chars ch(const std::string& s) { return tool::chars(s.data(), s.size()); }
tool::bytes by(const std::string& s) {
  return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size());
}

// The parts of a body, read by the shared RFC 7578 reader; fails the test when it is malformed.
std::vector<test::form_part> parse_body(const std::string& body, const std::string& boundary) {
  std::vector<test::form_part> parts;
  std::string error;
  EXPECT_TRUE(test::read_form_data(body, boundary, parts, error)) << error;
  return parts;
}

TEST(MultipartComposer, SingleFieldBodyByteForByte) {
  handle<request> q = new request("http://a/", html::DATA_RAW);
  q->data.append(by("old"));
  std::string b;
  {
    multipart_composer mc(q);
    b = text(mc.boundary());
    mc.add_field(ch("a"), u"1");
    mc.close();
    EXPECT_TRUE(mc.boundary().is_empty());
  }
  ASSERT_EQ(b.rfind("----------b-glade-", 0), 0u);
  EXPECT_GT(b.size(), 18u);
  EXPECT_EQ(text(q->content_type), "multipart/form-data; boundary=" + b);
  EXPECT_EQ(text(q->data), "--" + b + "\r\n" +
                               "Content-Disposition: form-data; name=\"a\"\r\n"
                               "Content-Type: text/plain; charset=utf-8\r\n"
                               "\r\n"
                               "1\r\n"
                               "--" + b + "--\r\n\r\n");
}

TEST(MultipartComposer, FilePartLayoutAndBoundariesDiffer) {
  handle<request> q = new request("http://a/", html::DATA_RAW);
  multipart_composer mc(q);
  handle<request> q2 = new request("http://b/", html::DATA_RAW);
  multipart_composer other(q2);
  EXPECT_NE(text(mc.boundary()), text(other.boundary()));
  std::string b = text(mc.boundary());
  std::string bytes("\0\r\n--x", 6);
  mc.add_file(ch("f"), by(bytes), ch("a b.bin"), ch("image/png"));
  mc.add_file(ch("g"), by(""), ch("e"), ch(""));
  mc.close();
  EXPECT_EQ(text(q->data), "--" + b + "\r\n" +
                               "Content-Disposition: form-data; name=\"f\"; filename=\"a b.bin\"\r\n"
                               "Content-Type: image/png\r\n\r\n" + bytes + "\r\n" +
                               "--" + b + "\r\n" +
                               "Content-Disposition: form-data; name=\"g\"; filename=\"e\"\r\n"
                               "Content-Type: application/octet-stream\r\n\r\n\r\n" +
                               "--" + b + "--\r\n\r\n");
}

TEST(MultipartComposer, MimeTypesThatAreNotTypeSlashSubtypeFallBack) {
  struct row {
    const char* given;
    bool kept;
  } rows[] = {
      {"text/plain", true},
      {"application/vnd.ms-excel", true},
      {"image/svg+xml", true},
      {"", false},
      {"text", false},
      {"/plain", false},
      {"text/", false},
      {"text/plain; charset=utf-8", false},
      {"a/b/c", false},
      {"text/plain\r\nX-Injected: 1", false},
      {"text/pl\"ain", false},
  };
  for (const row& r : rows) {
    handle<request> q = new request("http://a/", html::DATA_RAW);
    multipart_composer mc(q);
    mc.add_file(ch("n"), by("x"), ch("f"), ch(r.given));
    std::string body = text(q->data);
    std::string expected = std::string("Content-Type: ") +
                           (r.kept ? r.given : "application/octet-stream") + "\r\n\r\nx\r\n";
    EXPECT_NE(body.find(expected), std::string::npos) << r.given;
  }
}

// Quotes and line breaks in names cannot end the header or add parts: they come back escaped.
TEST(MultipartComposer, HostileNamesRoundTripEscaped) {
  struct row {
    std::string name, file_name, sent_name, sent_file_name;
  } rows[] = {
      {"plain", "file.txt", "plain", "file.txt"},
      {"a\"b", "x\".txt", "a%22b", "x%22.txt"},
      {"n\r\nContent-Type: text/html", "f\r\n\r\nbody", "n%0D%0AContent-Type: text/html",
       "f%0D%0A%0D%0Abody"},
      {"ünï", "名前.txt", "ünï", "名前.txt"},  // UTF-8 bytes pass unchanged
      {"", "", "", ""},
  };
  for (const row& r : rows) {
    handle<request> q = new request("http://a/", html::DATA_RAW);
    multipart_composer mc(q);
    std::string b = text(mc.boundary());
    mc.add_field(ch(r.name), u"välue\r\n--" );
    mc.add_file(ch(r.name), by("data"), ch(r.file_name), ch("text/plain"));
    mc.close();
    auto parts = parse_body(text(q->data), b);
    ASSERT_EQ(parts.size(), 2u) << r.name;
    EXPECT_EQ(parts[0].name, r.sent_name);
    EXPECT_FALSE(parts[0].has_file_name);
    EXPECT_EQ(parts[0].type, "text/plain; charset=utf-8");
    EXPECT_EQ(parts[0].body, "v\xC3\xA4lue\r\n--");
    EXPECT_EQ(parts[1].name, r.sent_name);
    EXPECT_EQ(parts[1].file_name, r.sent_file_name);
    EXPECT_EQ(parts[1].body, "data");
  }
}

using MultipartPost = test::async_fixture;

TEST_F(MultipartPost, LoopbackServerReceivesEveryFieldAndFile) {
  test::http_server server([](const test::http_exchange&, test::http_connection& c) {
    c.respond(200, "Content-Type: text/plain\r\n", "ok");
  });
  test::test_pump pump;
  handle<request> q = new request(
      tool::chars(("http://127.0.0.1:" + std::to_string(server.port()) + "/form").c_str()),
      html::DATA_RAW);
  q->method = html::METHOD_POST;
  std::string b;
  std::string file(300, '\0');
  for (size_t i = 0; i < file.size(); ++i) file[i] = char(i * 7);
  {
    multipart_composer mc(q);
    b = text(mc.boundary());
    mc.add_field(ch("title"), u"Hello, world");
    mc.add_file(ch("upload"), by(file), ch("blob.bin"), ch(""));
    mc.close();
  }
  bool delivered = false;
  q->add_callback([&](request*) { return delivered = true; });
  html::open_internet_client(&pump, q);
  ASSERT_TRUE(test::pump_until(pump.d, [&] { return delivered; }));
  EXPECT_EQ(q->status, 200);

  auto seen = server.received();
  ASSERT_EQ(seen.size(), 1u);
  ASSERT_NE(seen[0].header("Content-Type"), nullptr);
  EXPECT_EQ(*seen[0].header("Content-Type"), "multipart/form-data; boundary=" + b);
  auto parts = parse_body(seen[0].body, b);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].name, "title");
  EXPECT_EQ(parts[0].body, "Hello, world");
  EXPECT_EQ(parts[1].name, "upload");
  EXPECT_EQ(parts[1].file_name, "blob.bin");
  EXPECT_EQ(parts[1].type, "application/octet-stream");
  EXPECT_EQ(parts[1].body, file);
}

}  // namespace
