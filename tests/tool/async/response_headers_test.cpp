// Response header splitting, header lookup, content decoding and redirect-target resolution.
#include "tool/async/response_headers.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/async/internet.h"
#include "tool/gzip.h"

namespace {

using tool::array;
using tool::byte;

std::string text(const tool::string& s) { return std::string(s.c_str(), s.length()); }
std::string text(const array<byte>& a) { return std::string(a.begin(), a.end()); }
array<byte> bytes_of(const std::string& s) {
  return array<byte>(reinterpret_cast<const byte*>(s.data()), s.size());
}

TEST(ResponseHeaders, Split) {
  struct row {
    const char* raw;
    const char* expected;  // "name=value|…" in dictionary order
  } rows[] = {
      {"HTTP/1.0 200 OK\r\nA: 1\r\nB:2\r\n\r\n", "A=1|B=2|"},
      {"HTTP/1.0 200 OK\r\n  Spaced  :   v  w  \r\n", "Spaced=v  w|"},
      {"A: first\r\nB: x\r\nA: second\r\n", "A=second|B=x|"},  // the last of a name wins
      {"A: 1\nB: 2\n\n", "A=1|B=2|"},                        // bare line feeds
      {"no colon here\r\n: empty name\r\nC: a:b:c\r\n", "C=a:b:c|"},
      {"D:\r\n", "D=|"},
      {"", ""},
      {"E: tail without end", "E=tail without end|"},
  };
  for (auto& r : rows) {
    html::header_map h;
    html::split_response_headers(r.raw, h);
    std::string got;
    for (const auto& p : h) got += text(p.key) + "=" + text(p.value) + "|";
    EXPECT_EQ(got, r.expected) << r.raw;
  }
}

TEST(ResponseHeaders, FindIgnoresCase) {
  html::header_map h;
  html::split_response_headers("content-type: a\r\nX-Other: b\r\n", h);
  ASSERT_NE(html::find_header(h, "Content-Type"), nullptr);
  EXPECT_EQ(text(*html::find_header(h, "CONTENT-TYPE")), "a");
  EXPECT_EQ(html::find_header(h, "Content-Length"), nullptr);
}

TEST(ResponseHeaders, DecodeContent) {
  std::string plain;
  for (unsigned i = 0, x = 7; plain.size() < 20000; ++i, x = x * 1103515245u + 12345u)
    plain += char('a' + (x >> 16) % 26);
  array<byte> gz, z;
  tool::deflate_or_inflate(true, bytes_of(plain), gz, false);
  tool::deflate_or_inflate(true, bytes_of(plain), z, true);
  const array<byte> cut(gz.head(), gz.size() / 2);
  struct row {
    const char* what;
    const char* encoding;
    array<byte> body;
    size_t limit;
    html::decode_result result;
    std::string out;  // empty: a prefix of plain is expected
  } rows[] = {
      {"gzip", "gzip", gz, SIZE_MAX, html::decode_result::replaced, plain},
      {"deflate", "deflate", z, SIZE_MAX, html::decode_result::replaced, plain},
      {"plain labelled gzip", "gzip", bytes_of("hello"), SIZE_MAX, html::decode_result::unchanged,
       "hello"},
      {"plain labelled deflate", "deflate", bytes_of("hello"), SIZE_MAX,
       html::decode_result::unchanged, "hello"},
      {"encoding names are exact", "GZIP", gz, SIZE_MAX, html::decode_result::unchanged, text(gz)},
      {"other encodings", "br", bytes_of("x"), SIZE_MAX, html::decode_result::unchanged, "x"},
      {"exactly at the limit", "gzip", gz, plain.size(), html::decode_result::replaced, plain},
      {"over the limit", "gzip", gz, 100, html::decode_result::over_limit, plain.substr(0, 100)},
      {"empty body", "gzip", {}, SIZE_MAX, html::decode_result::unchanged, ""},
  };
  for (auto& r : rows) {
    array<byte> body = r.body;
    EXPECT_EQ(html::decode_content(r.encoding, body, r.limit), r.result) << r.what;
    EXPECT_EQ(text(body), r.out) << r.what;
  }
  // A truncated stream keeps what it yielded.
  array<byte> body = cut;
  EXPECT_EQ(html::decode_content("gzip", body, SIZE_MAX), html::decode_result::replaced);
  ASSERT_GT(body.size(), 0u);
  EXPECT_EQ(text(body), plain.substr(0, body.size()));
}

TEST(CombineUrl, Resolution) {
  struct row {
    const char* base;
    const char* url;
    const char* expected;
  } rows[] = {
      {"http://a.com/d/p.htm", "q.htm", "http://a.com/d/q.htm"},
      {"http://a.com/d/p.htm", "/x/y", "http://a.com/x/y"},
      {"http://a.com:8080/d/p", "e", "http://a.com:8080/d/e"},
      {"http://a.com/d/p", "https://b.org/z?k=1", "https://b.org/z?k=1"},
      {"http://a.com/d/p", "data:text/plain,hi", "data:text/plain,hi"},
      {"file:///home/u/doc.htm", "img/a.png", "file:///home/u/img/a.png"},
  };
  for (auto& r : rows) EXPECT_EQ(text(html::combine_url(r.base, r.url)), r.expected) << r.url;
}

// The normal examples of RFC 3986 section 5.4.1 that resolve by joining a path to the base's
// folder, and local paths.
TEST(CombineUrl, ReferenceResolutionExamplesAndLocalPaths) {
  const char* base = "http://a/b/c/d;p?q";
  struct row {
    const char* url;
    const char* expected;
  } rows[] = {
      {"g:h", "g:h"},
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"g;x", "http://a/b/c/g;x"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../g", "http://a/g"},
  };
  for (auto& r : rows) EXPECT_EQ(text(html::combine_url(base, r.url)), r.expected) << r.url;
  // A drive-letter path is a local path, whatever the base: relative here, so only encoded. A
  // written "file:" URL stays as it is.
  EXPECT_EQ(text(html::combine_url("http://a.com/", "c:/dir/a b.htm")), "c:/dir/a%20b.htm");
  EXPECT_EQ(text(html::combine_url("http://a.com/", "file:///x/y")), "file:///x/y");
}

}  // namespace
