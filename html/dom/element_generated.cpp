// The element's generated-content holder and the getters that read it, and the lowered "lang"
// attribute the language tests use.
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"

namespace html {

html::css_content* element::css_content() {
  rare_fields& r = rare_for_write();
  if (!r.generated) r.generated = new html::css_content();
  return r.generated.ptr();
}

html::element* element::marker_element() const {
  html::css_content* c = generated_content();
  return c ? c->marker.ptr() : nullptr;
}

html::element* element::shade_element() const {
  html::css_content* c = generated_content();
  return c ? c->shade.ptr() : nullptr;
}

tool::wstring element::lang_attribute() const {
  tool::wstring lang = attributes.get(attribute_names::a_lang);
  if (lang.is_empty()) return lang;
  tool::wstring out(lang.view());
  char16_t* w = out.writable_chars();
  for (size_t i = 0; i < out.length(); ++i)
    if (w[i] >= u'A' && w[i] <= u'Z') w[i] = char16_t(w[i] + 32);
  return out;
}

}  // namespace html
