// Fuzz target: UTF-8 text cut at "\f" into up to four sheets a.css ... d.css served from memory;
// a.css is parsed for a document under the media text of its first line, and may import the
// others (or itself). Parsing must end, leave the bag sorted and every order key ASCII letters.
// Then a.css without braces, backslashes and line breaks becomes the one line of a block after a
// bad selector: whatever strings, url() and comments that line holds, skipping ends at the
// block's own "}" on the next line, and the rule after it is kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "html/view/view.h"
#include "tool/async/request.h"

namespace {

class memory_view : public html::view {
 public:
  std::map<std::string, std::string> files;
  bool load_data(html::request* rq) override {
    auto it = files.find(std::string(rq->url.c_str()));
    if (it == files.end()) {
      rq->complete(404);
      return true;
    }
    rq->append_data(tool::bytes(reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size()));
    rq->done(200);
    return true;
  }
  void debug_output(int, int, tool::wchars) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string parts[4];
  size_t n = 0, start = 0;
  for (; n < 4; ++n) {
    size_t cut = n < 3 ? input.find('\f', start) : std::string::npos;
    parts[n] = input.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  tool::handle<memory_view> v(new memory_view);
  const char* names[] = {"http://fuzz/a.css", "http://fuzz/b.css", "http://fuzz/c.css", "http://fuzz/d.css"};
  for (size_t i = 0; i < 4; ++i) v->files[names[i]] = parts[i];
  tool::handle<html::document> d(new html::document("http://fuzz/page.html", 0));
  d->attach_view(v);
  size_t eol = parts[0].find('\n');
  std::string media = eol == std::string::npos ? std::string() : parts[0].substr(0, eol);
  tool::wstring text(tool::chars(parts[0].data(), parts[0].size()));
  tool::wstring media_text(tool::chars(media.data(), media.size()));
  {
    html::current_view_scope scope(v);
    html::css_parser p(tool::string("A"), text.view(), d, tool::string(names[0]), 1);
    p.parse_sheet(media_text.view(), false, nullptr);
  }
  html::style_bag& bag = *d->styles;
  for (size_t i = 0; i < bag.rules.size(); ++i) {
    for (char c : bag.rules[i]->url.view())
      if (c < 'A' || c > 'y') abort();
    if (i && html::style_def::order_less(bag.rules[i], bag.rules[i - 1])) abort();
  }
  d->unbind(v);

  std::string line;
  for (char c : parts[0])
    if (c != '{' && c != '}' && c != '\\' && c != '\n' && c != '\f') line += c;
  std::string sheet = "q:bad-selector {" + line + "\n}\nkept { color: red }";
  tool::wstring skipped(tool::chars(sheet.data(), sheet.size()));
  tool::handle<html::document> d2(new html::document("http://fuzz/page.html", 0));
  d2->attach_view(v);
  {
    html::current_view_scope scope(v);
    html::css_parser p(tool::string("A"), skipped.view(), d2, tool::string(names[0]), 1);
    p.parse_sheet(tool::wchars(), false, nullptr);
  }
  const html::style_bag& kept = *d2->styles;
  if (kept.rules.size() != 1 || kept.rules[0]->selector_text.view().trim() != tool::wchars(u"kept")) abort();
  d2->unbind(v);
  return 0;
}
