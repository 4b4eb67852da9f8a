// Fuzzes reading an HTTP response: the header block (up to the first empty line) is split into
// headers, and the body is decoded as its Content-Encoding says, then as gzip and as deflate,
// always within a size limit. Names must come out non-empty, trimmed and free of ':' and line
// ends; decoded bodies must respect the limit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tool/async/response_headers.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool trimmed(tool::chars s) { return s.trim().length == s.length; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::chars all(reinterpret_cast<const char*>(data), size);
  ptrdiff_t end = all.index_of(tool::chars("\r\n\r\n"));
  tool::chars head = end < 0 ? all : all.sub(0, size_t(end) + 2);
  tool::bytes body = end < 0 ? tool::bytes() : tool::bytes(data + end + 4, size - size_t(end) - 4);

  html::header_map headers;
  html::split_response_headers(head, headers);
  for (const auto& p : headers) {
    tool::chars name = p.key.view();
    check(!name.empty() && trimmed(name) && trimmed(p.value.view()));
    check(name.index_of(':') < 0 && name.index_of('\n') < 0 && p.value.view().index_of('\n') < 0);
  }

  constexpr size_t limit = 1 << 20;
  const tool::string* encoding = html::find_header(headers, "Content-Encoding");
  const char* encodings[] = {"gzip", "deflate"};
  for (int i = -1; i < 2; ++i) {
    tool::chars e = i < 0 ? (encoding ? encoding->view() : tool::chars()) : tool::chars(encodings[i]);
    tool::array<tool::byte> b(body);
    html::decode_result r = html::decode_content(e, b, limit);
    check(b.size() <= limit || (r == html::decode_result::unchanged && b.size() == body.length));
    if (r == html::decode_result::unchanged) check(b.size() == body.length);
  }
  return 0;
}
