// Inline styles, property value texts and replacing style texts.
#include "html/css/style_texts.h"

#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/css/style_prop_list.h"
#include "html/dom/document.h"
#include "tool/array_value.h"

namespace html {

namespace {

tool::string url_of(html::document* d) { return d ? d->url().source : tool::string(); }

// The value list of a text; false when it does not parse.
bool read_values(html::document* d, tool::wchars text, tool::array<tool::value>& out) {
  css_parser p(tool::string(""), text, d, url_of(d), 1);
  bool important = false;
  return p.parse_value_list(out, important);
}

}  // namespace

tool::handle<inline_style_prop_list> parse_inline_style(html::document* d, tool::wchars text) {
  tool::handle<inline_style_prop_list> list(new inline_style_prop_list);
  css_parser p(tool::string(""), text, d, url_of(d), 1);
  p.parse_declarations(list);
  return list;
}

void set_style_text(html::document* d, int32_t id, tool::wchars text, style_prop_list* target) {
  if (!target) return;
  if (!text.length) {
    target->set(uint32_t(id), tool::value());
    return;
  }
  tool::array<tool::value> values;
  if (!read_values(d, text, values)) return;
  target->set_list(uint32_t(id), tool::slice<tool::value>(values.head(), values.size()));
}

int32_t set_style_value_text(html::document* d, style_prop_list* target, int32_t id, const tool::wstring& text) {
  tool::array<tool::value> values;
  if (!read_values(d, text.view(), values)) return 2;
  if (!target) return 0;
  if (values.size() < 2) target->set(uint32_t(id), values.size() ? values[0] : tool::value());
  else target->set(uint32_t(id), tool::value::make_array(tool::slice<tool::value>(values.head(), values.size())));
  return 0;
}

bool parse_runtime_style(html::document* d, style_prop_map* map, int32_t id, tool::wchars text) {
  if (!map) return false;
  tool::array<tool::value> values;
  if (text.length && !read_values(d, text, values)) return false;
  if (!values.size()) return map->set(uint32_t(id), tool::value());
  return map->set_list(uint32_t(id), tool::slice<tool::value>(values.head(), values.size()));
}

bool add_style_text(html::document* d, tool::wchars text, const tool::string& url) {
  if (!d || !d->styles) return true;
  d->styles->clear();
  css_parser p(tool::string(" "), text, d, url, 1);
  p.parse_sheet(tool::wchars(), false, nullptr);
  return true;
}

}  // namespace html
