// Reading an HTTP response: the raw header block split into a header map, names looked up
// regardless of case, and the body's content encoding undone.
#pragma once

#include <cstddef>

#include "tool/async/request.h"

namespace html {

// Splits a raw header block at its line ends; each line with a ':' gives a trimmed name (the
// text before the first ':') and a trimmed value, a later line of a name replacing an earlier
// one. Lines without ':' (the status line) and empty names are skipped.
void split_response_headers(tool::chars raw, header_map& out);

// The value of a header whose name matches regardless of ASCII case, or null.
const tool::string* find_header(const header_map& headers, tool::chars name);

enum class decode_result { unchanged, replaced, over_limit };

// Undoes a Content-Encoding of exactly "gzip" (gzip stream) or "deflate" (zlib stream). The
// body is replaced only when the stream ended properly or yielded bytes, so a plain body that
// merely claims an encoding stays as it is. A decoded body longer than `limit` is cut there and
// answers over_limit.
decode_result decode_content(tool::chars encoding, tool::array<tool::byte>& body, size_t limit);

}  // namespace html
