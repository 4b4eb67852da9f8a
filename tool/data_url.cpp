// Decoding of "data:" URLs.
#include "tool/data_url.h"

#include "tool/base64.h"
#include "tool/stream.h"
#include "tool/url.h"
#include "tool/wildcard.h"

namespace tool {

bool parse_data_url(chars text, string& media_type, array<byte>& data) {
  ptrdiff_t comma = text.index_of(',');
  if (comma < 0) return false;
  chars body = text.sub(size_t(comma) + 1);
  if (body.empty()) return true;

  chars header = text.sub(0, size_t(comma));
  if (like(header, "[dD][aA][tT][aA]:*")) header.advance(5);
  ptrdiff_t semicolon = header.index_of(';');
  chars params = semicolon < 0 ? chars() : header.sub(size_t(semicolon) + 1);
  media_type = semicolon < 0 ? header : header.sub(0, size_t(semicolon));

  data.clear();
  if (like(params, "*base64*")) {
    mem_stream_o<byte> out(data);
    return base64_decode(body, out);
  }
  // Percent-decoded bytes are kept as they are, binary data included.
  ptrdiff_t nul = body.index_of('\0');
  if (nul >= 0) body = body.sub(0, size_t(nul));
  string bytes = url::unescape_bytes(body);
  data.append(reinterpret_cast<const byte*>(bytes.c_str()), bytes.length());
  return true;
}

}  // namespace tool
