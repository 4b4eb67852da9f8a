// The align and valign attributes written into the element's runtime style.
#include "html/layout/align_attributes.h"

#include "html/dom/attribute_names.h"
#include "html/dom/element.h"

namespace html {

namespace {

// The attribute's text as a keyword value of the property; an absent attribute sets nothing.
void apply_as(html::view* v, html::element* e, int attribute, const char* property) {
  tool::wstring text;
  if (!e || !e->attributes.get_to(attribute, text) || text.is_empty()) return;
  e->set_runtime_style_property(v, property, tool::value(text.view(), tool::value::string_symbol));
}

}  // namespace

void apply_align_attribute(html::view* v, html::element* e) {
  tool::wstring text;
  if (!e || !e->attributes.get_to(attribute_names::a_align, text)) return;
  // Only the two sides float; centre, justify and the rest set nothing.
  if (text.view() != tool::wchars(u"left") && text.view() != tool::wchars(u"right")) return;
  apply_as(v, e, attribute_names::a_align, "float");
}

void apply_valign_attribute(html::view* v, html::element* e) {
  apply_as(v, e, attribute_names::a_valign, "vertical-align");
}

}  // namespace html
