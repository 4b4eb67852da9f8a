// Fuzzes URL parsing, composing, resolution, relative references and percent-decoding. The
// input's first line is the URL, the rest a base URL; parameter escaping must decode back to the
// UTF-8 bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "tool/url.h"
#include "tool/utf8.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::chars all(reinterpret_cast<const char*>(data), size);
  ptrdiff_t nl = all.index_of('\n');
  tool::chars first = nl < 0 ? all : all.sub(0, size_t(nl));
  tool::chars second = nl < 0 ? tool::chars() : all.sub(size_t(nl) + 1);

  tool::url u(first);
  tool::url base(second);
  tool::url again(u.to_string().view());
  again.to_string();
  u.folder();
  u.name();
  u.ext();
  u.path_and_query();
  u.relative_to(base);
  tool::url resolved = u;
  resolved.absolute(base);
  resolved.to_string(true);

  tool::url::unescape(first);
  tool::wstring wide = tool::from_utf8(first);
  tool::url::needs_escape(wide.view());
  tool::string escaped = tool::url::escape(wide.view());
  // Escaped text holds only what the URL set keeps ('+' included).
  for (char c : escaped.view()) check(c > ' ' && c < 127 && !strchr("\\\"<>^`{|} ", c));
  tool::string param = tool::url::escape_param(wide.view());
  check(tool::url::unescape_bytes(param.view()) == tool::to_utf8(wide.view()));
  tool::url::path_to_url(wide.view());
  return 0;
}
