// Fuzz target: the bytes are an HTML page with STYLE sheets. Every element is styled and given its
// layout class; the document is laid out at widths 0, 1, 320 and 1600; a grid of points is hit
// tested (exact and nearest), every element's view position, matrix and positioned list are asked
// for, and the document's children are drawn on a surface that records nothing. Nothing may
// crash, hang or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gool/graphics.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/layout/layout_factory.h"
#include "html/layout/positioned_list.h"
#include "html/view/view.h"
#include "tests/gool/recording_graphics.h"

namespace {

class quiet_view : public html::view {
 public:
  void debug_output(int, int, tool::wchars) override {}
  bool load_request(html::request*) override { return false; }  // no network: external sheets fail
};

void collect(html::element* root, std::vector<tool::handle<html::element>>& out) {
  std::vector<html::element*> stack{root};
  while (!stack.empty()) {
    html::element* e = stack.back();
    stack.pop_back();
    out.push_back(e);
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(static_cast<html::element*>(c));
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
  d->style_descendants(v);
  html::ensure_styled(d, v);
  std::vector<tool::handle<html::element>> elements;
  collect(d, elements);
  for (int width : {0, 1, 320, 1600}) {
    v->client_size = {width, 240};
    d->set_width(v, width);
    d->set_height(v, 240);
    for (int y = -8; y < 260; y += 24)
      for (int x = -8; x < width + 16; x += width > 100 ? width / 8 : 8) {
        d->element_at(v, {x, y}, true);
        d->element_at(v, {x, y}, false);
      }
    for (const tool::handle<html::element>& e : elements) {
      e->view_position(v);
      e->local_to_view(v, {3, 4});
      e->view_to_local(v, {3, 4});
      e->relative_offset(v, nullptr);
      html::positioned_list::layout(v, e);
    }
    gool_test::recording_graphics g(64, 64);
    d->draw_content(v, &g, {0, 0});
  }
  d->unbind(v);
  return 0;
}
