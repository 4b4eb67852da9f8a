// cssdump FILE.css: parses a style sheet into a fresh document's bag and prints each rule in bag
// order: order key, specificity, level, sequence, its condition's result, and its declarations.
// Every message of the parse comes first, one "! text" line each.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "html/view/view.h"

namespace {

// Keeps every message of the sheet, where a view keeps only its newest ones.
class dump_view : public html::view {
 public:
  void debug_output(int subsystem, int severity, tool::wchars text) override {
    all.push_back(std::string(tool::string(text).c_str()));
    html::view::debug_output(subsystem, severity, text);
  }
  std::vector<std::string> all;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cssdump FILE.css\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cssdump: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  tool::wstring sheet(tool::chars(text.data(), text.size()));
  tool::handle<dump_view> v(new dump_view);
  tool::handle<html::document> d(new html::document("file:///dump.html", 0));
  d->attach_view(v);
  {
    html::current_view_scope scope(v);
    std::string url = std::string("file://") + argv[1];
    html::css_parser p(tool::string(""), sheet.view(), d, tool::string(tool::chars(url.data(), url.size())), 1);
    p.parse_sheet(tool::wchars(), false, nullptr);
  }
  for (const std::string& m : v->all) std::printf("! %s", m.c_str());
  for (const auto& r : d->styles->rules) {
    uint32_t ids = 0, middle = 0, tags = 0;
    html::style_def::specificity(r, ids, middle, tags);
    const auto* c = static_cast<const tool::eval::conduit*>(r->media.ptr());
    tool::string decls = r->declarations ? tool::string(r->declarations->to_value().to_string().view()) : tool::string();
    std::printf("%s\t%u,%u,%u\tlevel %u\t#%u\t%s\t%s\t%s\n", r->url.c_str(), ids, middle, tags, r->level, r->sequence,
                c ? (c->last_result ? "true" : "false") : "-", tool::string(r->selector_text.view().trim()).c_str(),
                decls.c_str());
  }
  d->unbind(v);
  return 0;
}
