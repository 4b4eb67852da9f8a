// Fuzzes the CF_HTML block: any bytes parse into an html item whose HTML is a run of the block,
// and that item rebuilt into a block parses back to exactly "<html>" + its (marked) fragment +
// "</html>" with the same source URL.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mswin/clipboard.h"

namespace {

std::string text(const tool::string& s) { return std::string(s.c_str(), s.length()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace html::clipboard;
  std::string block(reinterpret_cast<const char*>(data), size);
  tool::handle<html_item> item = html_item_from_cf_html(tool::bytes(data, size));
  std::string html = text(item->html), url = text(item->url);
  if (html.size() > size || block.find(html) == std::string::npos) std::abort();
  if (html.find('\0') != std::string::npos) std::abort();
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20) std::abort();

  tool::array<tool::byte> rebuilt;
  make_cf_html(tool::bytes(reinterpret_cast<const tool::byte*>(html.data()), html.size()),
               tool::bytes(reinterpret_cast<const tool::byte*>(url.data()), url.size()), rebuilt);
  bool marked = html.find("<!--StartFragment-->") != std::string::npos;
  if (rebuilt.is_empty()) {
    // Only a fragment that brings its own start marker without an end marker, or a block past
    // eight digits, gives no block.
    bool too_long = html.size() + url.size() + 200 > 99999999;
    if (!too_long && (!marked || html.find("<!--EndFragment-->") != std::string::npos)) std::abort();
    return 0;
  }
  tool::handle<html_item> again = html_item_from_cf_html(rebuilt.as_slice());
  std::string body = marked ? html : "<!--StartFragment-->" + html + "<!--EndFragment-->";
  if (text(again->html) != "<html>" + body + "</html>" || text(again->url) != url) std::abort();
  return 0;
}
