// What the page fuzz targets share: a view that prints and loads nothing, a fresh document parsed
// from the input bytes, and the page's elements collected without recursion (inputs nest deeply).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/view/view.h"

namespace fuzz_page {

inline constexpr const char* url = "http://fuzz/page.html";

class quiet_view : public html::view {
 public:
  void debug_output(int, int, tool::wchars) override {}
  bool load_data(html::request*) override { return false; }  // no network: external sheets fail
};

// An input of a selector text, a NUL and a page; without the NUL, all of it is the selector and the
// page is the default one.
struct selector_and_page {
  const char* selector;
  size_t selector_size;
  const char* page;
  size_t page_size;
};
inline selector_and_page split_selector_and_page(const uint8_t* data, size_t size, const char* default_page,
                                                 size_t default_size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const void* nul = size ? std::memchr(bytes, 0, size) : nullptr;
  size_t selector_size = nul ? size_t(static_cast<const char*>(nul) - bytes) : size;
  if (!nul) return {bytes, selector_size, default_page, default_size};
  return {bytes, selector_size, bytes + selector_size + 1, size - selector_size - 1};
}

// A document at the fuzz URL, attached to the view and made its root, holding the parsed bytes.
inline tool::handle<html::document> parse(html::view* v, const void* bytes, size_t size) {
  tool::handle<html::document> d(new html::document(url, html::tag::t_html));
  d->attach_view(v);
  v->root_element = d.ptr();
  html::istream in(tool::bytes(static_cast<const tool::byte*>(bytes), size), tool::chars(url));
  html::parse_html(v, in, d, nullptr, nullptr);
  return d;
}

// The elements under the root (the root first, then depth first in document order), at most cap.
inline void collect_elements(html::element* root, std::vector<html::element*>& out, size_t cap = SIZE_MAX) {
  std::vector<html::element*> stack{root};
  while (!stack.empty() && out.size() < cap) {
    html::element* e = stack.back();
    stack.pop_back();
    out.push_back(e);
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(static_cast<html::element*>(c));
  }
}

}  // namespace fuzz_page
