// Control parameters: the attribute first, then the custom property, whose value the sheet reader
// may keep as a list of tokens ("a~z" is three): those are joined back into one text.
#include "html/behaviors/element_param.h"

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"

namespace html {

tool::wstring get_element_param(html::element* e, tool::chars key) {
  if (!e || key.length < 2 || key[0] != '-') return tool::wstring();
  tool::wstring out;
  if (e->attributes.get_to(attribute_name_to_id(key.sub(1)), out)) return out;
  html::style* s = e->style(e->view(), nullptr, 0);
  const tool::value* v = s ? s->custom_properties.get(uint32_t(attribute_name_to_id(key))) : nullptr;
  if (!v) return tool::wstring();
  if (!v->is_array()) return v->to_string();
  for (size_t i = 0, n = v->size(); i < n; ++i) out += v->get_item(i).to_string();
  return out;
}

tool::wstring element_placeholder_text(html::element* e) {
  if (!e) return tool::wstring();
  tool::wstring text;
  if (e->attributes.get_to(attribute_names::a_novalue, text) && !text.is_empty()) return text;
  return e->attributes.get(attribute_names::a_placeholder);
}

int get_element_param_int(html::element* e, tool::chars key, int fallback) {
  tool::wstring text = get_element_param(e, key);
  tool::wchars rest = text.view();
  int32_t n = 0;
  // The whole text must be the number: "12x" is not one.
  if (rest.length == 0 || !rest.parse_int(n, 10) || rest.length != 0) return fallback;
  return n;
}

html::element* param_target(html::element* e, html::view* v) { return e ? e->label_target(v) : nullptr; }

}  // namespace html
