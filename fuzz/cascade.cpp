// Fuzz target: the bytes are an HTML page with STYLE sheets and "style" attributes. Every element
// is styled, every property of every computed style is read back, then the styles are reset and
// computed again. Nothing may crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/view/view.h"

namespace {

class quiet_view : public html::view {
 public:
  void debug_output(int, int, tool::wchars) override {}
  bool load_request(html::request*) override { return false; }  // no network: external sheets fail
};

void collect(html::element* root, std::vector<html::element*>& out) {
  std::vector<html::element*> stack{root};
  while (!stack.empty()) {
    html::element* e = stack.back();
    stack.pop_back();
    out.push_back(e);
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(static_cast<html::element*>(c));
  }
}

void read_back(const html::style& s) {
  for (int32_t id = 0; id < html::registered_property_count; ++id) {
    tool::value v;
    html::property_getter(s, v, id);
    v.to_string();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::handle<quiet_view> v(new quiet_view);
  tool::handle<html::document> d(new html::document("http://fuzz/page.html", html::tag::t_html));
  d->attach_view(v);
  v->root_element = d.ptr();
  html::current_view_scope scope(v);
  {
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(data), size), tool::chars("http://fuzz/page.html"));
    html::parse_html(v, in, d, nullptr, nullptr);
  }
  std::vector<html::element*> elements;
  collect(d, elements);
  d->style_descendants(v);
  for (html::element* e : elements) read_back(*e->style(v, d, 1));
  for (html::element* e : elements) e->reset_style();
  d->style_descendants(v);
  for (html::element* e : elements) {
    tool::handle<html::style> marks;
    e->pseudo_element_style(v, 0xFFFF, marks);
  }
  d->unbind(v);
  return 0;
}
