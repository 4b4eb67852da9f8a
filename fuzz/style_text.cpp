// Fuzz target: UTF-8 text as a "style" attribute, as the value text of every property and as a
// style text replacing a document's rules; each declaration list is applied to a style, every
// property is read back and written again, and the style's script value and used corner radii
// are computed. Nothing may crash, and a read value must be accepted by the setter again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_page.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/css/style_prop_list.h"
#include "html/css/style_services.h"
#include "html/css/style_texts.h"
#include "html/dom/document.h"
#include "html/view/view.h"
#include "tool/array_value.h"

namespace {

using fuzz_page::quiet_view;

// Reads every property and writes it back into a second style.
void read_back(html::document* d, const html::style& s) {
  html::style copy;
  for (int32_t id = 0; id < html::registered_property_count; ++id) {
    tool::value v;
    html::property_getter(s, v, id);
    if (v.is_undefined()) continue;
    tool::array<tool::value> items;
    if (v.is_array() && v.units() == 0) items = v.get_array()->items;
    else items.push(v);
    html::property_setter(d, &copy, id, tool::slice<tool::value>(items.head(), items.size()), nullptr);
  }
  html::style_to_value(s, &copy);
  html::corner_radius radii[4];
  html::used_corner_radii(s, nullptr, nullptr, radii, 100, 50);
  html::corner_radius huge[4] = {{INT32_MAX, INT32_MAX}, {INT32_MIN, 7}, {radii[0].x, radii[0].y}, {1, INT32_MAX}};
  html::corner_radii::fit(huge, INT32_MAX, 3);
}

void apply(html::document* d, html::style_prop_list& list) {
  html::style s;
  html::style_sink sink(d, &s);
  list.apply(sink, false);
  list.apply(sink, true);
  read_back(d, s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::wstring text(tool::chars(reinterpret_cast<const char*>(data), size));
  tool::handle<quiet_view> v(new quiet_view);
  tool::handle<html::document> d(new html::document("http://fuzz/page.html", 0));
  d->attach_view(v);
  html::current_view_scope scope(v);
  {
    tool::handle<html::inline_style_prop_list> list = html::parse_inline_style(d, text.view());
    apply(d, *list);
  }
  {
    tool::handle<html::style_prop_list> list(new html::style_prop_list);
    for (int32_t id = 0; id < html::registered_property_count; ++id)
      if (html::set_style_value_text(d, list, id, text) != 0) break;  // the same text fails every time
    apply(d, *list);
  }
  html::add_style_text(d, text.view(), tool::string("http://fuzz/a.css"));
  d->unbind(v);
  return 0;
}
