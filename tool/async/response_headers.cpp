// Response header splitting and content decoding.
#include "tool/async/response_headers.h"

#include <cstdint>

#include "tool/gzip.h"

namespace html {

namespace {
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool same_ignoring_case(tool::chars a, tool::chars b) {
  if (a.length != b.length) return false;
  for (size_t i = 0; i < a.length; ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}
}  // namespace

void split_response_headers(tool::chars raw, header_map& out) {
  while (raw.length) {
    ptrdiff_t nl = raw.index_of('\n');
    tool::chars line = nl < 0 ? raw : raw.sub(0, size_t(nl));
    raw = nl < 0 ? tool::chars() : raw.sub(size_t(nl) + 1);
    if (line.length && line.last() == '\r') line = line.sub(0, line.length - 1);
    ptrdiff_t colon = line.index_of(':');
    if (colon < 0) continue;
    tool::chars name = line.sub(0, size_t(colon)).trim();
    if (name.empty()) continue;
    out[tool::string(name)] = tool::string(line.sub(size_t(colon) + 1).trim());
  }
}

const tool::string* find_header(const header_map& headers, tool::chars name) {
  const tool::string* found = nullptr;
  for (const auto& p : headers)
    if (same_ignoring_case(p.key.view(), name)) found = &p.value;
  return found;
}

decode_result decode_content(tool::chars encoding, tool::array<tool::byte>& body, size_t limit) {
  bool gzip = encoding == tool::chars("gzip");
  if (!gzip && encoding != tool::chars("deflate")) return decode_result::unchanged;
  tool::array<tool::byte> out;
  // One byte past the limit tells a body that exceeds it from one that fills it exactly.
  size_t probe = limit == SIZE_MAX ? limit : limit + 1;
  bool ended = tool::deflate_or_inflate(false, body, out, !gzip, probe);
  if (!ended && out.is_empty()) return decode_result::unchanged;
  bool over = out.size() > limit;
  if (over) out.size(ptrdiff_t(limit));
  body = std::move(out);
  return over ? decode_result::over_limit : decode_result::replaced;
}

}  // namespace html
