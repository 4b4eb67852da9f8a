// Fuzz target: the bytes before the first NUL are a selector text (it may begin with "<"
// characters), the bytes after it a small HTML page (a built-in page when there is no NUL). Every
// selector query runs from every element of the page: the first and every match below it, the
// callback walk, the nearest matches with limits 0, 1 and 2, over layout parents and through the
// document, the matching ancestors and the two-selector lookup. Answers that must agree are
// checked; nothing may crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "html/css/selector_queries.h"

namespace {

constexpr char default_page[] =
    "<ul class=menu><li id=l1><a href=#>a</a><ul><li><a id=x>b</a></li><li></li></ul></li></ul>"
    "<p></p><p class=x>text<b>bold</b></p><div lang=en-GB dir=rtl><input type=checkbox checked disabled>"
    "<span>1</span><span>2</span><span class='x y'>3</span></div>";

// Each element runs every query, so the page is capped.
constexpr size_t max_elements = 256;

void check(bool ok) {
  if (!ok) std::abort();
}

// Whether e lies strictly below root.
bool below(html::element* e, html::element* root) {
  for (html::element* at = e ? e->parent() : nullptr; at; at = at->parent())
    if (at == root) return true;
  return false;
}

bool is_self_or_ancestor(html::element* a, html::element* e) { return a == e || below(e, a); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_page::selector_and_page in = fuzz_page::split_selector_and_page(data, size, default_page, sizeof default_page - 1);

  tool::handle<fuzz_page::quiet_view> v(new fuzz_page::quiet_view);
  html::current_view_scope scope(v);
  tool::handle<html::document> d = fuzz_page::parse(v, in.page, in.page_size);
  std::vector<html::element*> elements;
  fuzz_page::collect_elements(d, elements, max_elements);

  tool::wstring text(tool::chars(in.selector, in.selector_size));
  tool::wchars sel = text.view();
  for (html::element* e : elements) {
    tool::array<tool::handle<html::element>> all;
    html::select_all(v, all, e, sel);
    for (const tool::handle<html::element>& m : all) check(below(m, e));
    html::element* first = html::select_first(v, e, sel, false, false);
    check(first == (all.is_empty() ? nullptr : all[0].ptr()));
    html::select_first(v, e, sel, true, true);

    size_t seen = 0;
    html::each_matching(v, e, sel, [&](html::element* m) {
      check(seen < all.size() && all[seen].ptr() == m);
      ++seen;
      return seen == 2;
    });
    check(seen == (all.size() < 2 ? all.size() : 2));

    html::element* nearest = html::closest_matching(v, d, e, sel, 0);
    if (nearest) check(is_self_or_ancestor(nearest, e) && nearest != d.ptr());
    html::element* one = html::closest_matching(v, d, e, sel, 1);
    check(!one || one == e);
    html::element* two = html::closest_matching(v, d, e, sel, 2);
    check(!two || two == e || two == e->parent());
    check(html::closest(e, sel, 0) == nearest);
    html::closest_matching_layout(v, d, e, sel);

    tool::array<tool::handle<html::element>> up;
    html::matching_ancestors(up, e, sel);
    for (const tool::handle<html::element>& a : up) check(is_self_or_ancestor(a, e));
    html::find_by_selectors(v, e, sel, sel);
    html::find_by_selectors(v, e, tool::wchars(), sel);
  }
  d->unbind(v);
  return 0;
}
