// Fuzz target: the bytes before the first NUL are a selector list, the bytes after it a small
// HTML page (a built-in page when there is no NUL). Every selector read for a style bag and as a
// query is matched against every element of the page, without a scope, with the document as the
// scope and with each element's parent as the scope. Nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/css/style_def.h"

namespace {

constexpr char default_page[] =
    "<ul class=menu><li><a href=#>a</a><ul><li><a id=x>b</a></li><li></li></ul></li></ul>"
    "<p></p><p class=x>text<b>bold</b></p><div lang=en-GB dir=rtl><input type=checkbox checked disabled>"
    "<span>1</span><span>2</span><span>3</span></div>";

// Caps keep one input's work bounded: selectors times elements times scopes.
constexpr size_t max_selectors = 64;
constexpr size_t max_elements = 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_page::selector_and_page in = fuzz_page::split_selector_and_page(data, size, default_page, sizeof default_page - 1);

  tool::handle<fuzz_page::quiet_view> v(new fuzz_page::quiet_view);
  html::current_view_scope scope(v);
  tool::handle<html::document> d = fuzz_page::parse(v, in.page, in.page_size);
  std::vector<html::element*> elements;
  fuzz_page::collect_elements(d, elements, max_elements);

  tool::wstring text(tool::chars(in.selector, in.selector_size));
  text += u" {}";
  tool::handle<html::style_bag> bag(new html::style_bag());
  for (html::style_bag* target : {bag.ptr(), static_cast<html::style_bag*>(nullptr)}) {
    html::css_parser p(text.view(), tool::string("http://fuzz/s.css"), 1);
    tool::array<tool::handle<html::style_def>> list;
    p.parse_selector_list(target, list);
    for (size_t i = 0; i < list.size() && i < max_selectors; ++i) {
      const html::style_def* rule = list[i];
      for (html::element* e : elements) {
        html::style_def::match(rule, e, nullptr, false);
        html::style_def::match(rule, e, d, true);
        html::style_def::match(rule, e, e->parent(), false);
      }
    }
  }
  d->unbind(v);
  return 0;
}
