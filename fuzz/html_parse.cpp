// Fuzz target: the SVG probe, then the bytes parsed as a whole document in a view whose loader
// serves a few in-memory texts (one including another, one including itself, one including the
// document), then a parse into an element of the tree in a mode taken from the first byte. Every child must name its parent and its index; nothing may crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/view/view.h"
#include "tool/async/request.h"

namespace {

struct served {
  const char* url;
  const char* text;
};

const served files[] = {
    {"file:///f/a.htm", "<b>a<include src=b.htm/></b>"},
    {"file:///f/b.htm", "<i>b</i><p>c"},
    {"file:///f/self.htm", "<u>s</u><include src=self.htm/>"},
    {"file:///f/back.htm", "<include src=doc.htm/>"},
    {"file:///f/doc.htm", "<p>never"},
};

class fuzz_view : public html::view {
 public:
  bool load_data(html::request* rq) override {
    for (const served& f : files)
      if (rq->url == tool::chars(f.url)) {
        rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(f.text), strlen(f.text)));
        rq->done(200);
        return true;
      }
    rq->done(404);
    return true;
  }
  // Diagnostics are not kept: a hostile input may print one per tag.
  void debug_output(int, int, tool::wchars) override {}
};

// Each child names its parent and index; answers the elements in document order.
std::vector<html::element*> check_tree(html::element* root) {
  std::vector<html::element*> all, work{root};
  while (!work.empty()) {
    html::element* e = work.back();
    work.pop_back();
    all.push_back(e);
    for (int i = 0; i < e->child_count(); ++i) {
      html::node* c = e->child(i);
      if (c->parent() != e || c->node_index() != i) abort();
      if (c->is_element()) work.push_back(static_cast<html::element*>(c));
    }
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::handle<fuzz_view> view(new fuzz_view());
  tool::handle<html::document> doc(new html::document(tool::chars("file:///f/doc.htm"), html::tag::t_html));
  doc->attach_view(view);
  html::current_view_scope scope(view);
  tool::bytes bytes(data, size);
  {
    // The probe rewinds: it answers the same twice and the parse then reads from the start.
    html::istream in(bytes, tool::chars("file:///f/doc.htm"));
    if (html::is_svg(in) != html::is_svg(in)) abort();
    html::bookmark start, end;
    html::parse_result r = html::parse_html(view, in, doc, &start, &end);
    if (r.rooted && (r.nodes.size() != 1 || r.nodes[0].ptr() != doc.ptr())) abort();
  }
  std::vector<html::element*> all = check_tree(doc);
  int mode = size ? data[0] % 7 : 0;  // 6 is no mode
  tool::handle<html::element> target(all[size ? (data[size - 1] * 31u) % all.size() : 0]);
  {
    html::istream in(bytes, tool::chars("file:///f/doc.htm"));
    bool ok = view->parse_html_into(in, doc, target, mode, size > 1 ? data[1] % 4 : 0);
    if (mode == 6 && ok) abort();
  }
  check_tree(doc);
  doc->clear_children(nullptr);
  view->root_element = nullptr;
  return 0;
}
