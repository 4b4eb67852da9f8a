// Fuzz target: the bytes are an HTML page with STYLE sheets and "style" attributes. Every element
// is styled, every property of every computed style is read back, then the styles are reset and
// computed again. Nothing may crash, leak or hang.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"

namespace {

void read_back(const html::style& s) {
  for (int32_t id = 0; id < html::registered_property_count; ++id) {
    tool::value v;
    html::property_getter(s, v, id);
    v.to_string();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::handle<fuzz_page::quiet_view> v(new fuzz_page::quiet_view);
  html::current_view_scope scope(v);
  tool::handle<html::document> d = fuzz_page::parse(v, data, size);
  std::vector<html::element*> elements;
  fuzz_page::collect_elements(d, elements);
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
