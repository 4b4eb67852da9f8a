// An element's own value: the "value" attribute typed by the "as" attribute, and the defaults the
// value dispatchers fall back to when no behaviour takes a value: INPUT and OPTION keep it in
// their "value" attribute, other elements in their text.
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/behavior_delivery.h"
#include "html/view/view.h"

namespace html {

namespace {

using reader = tool::value (*)(tool::wchars);

// The converter the "as" text names, compared exactly; an unlisted word types automatically.
reader reader_for(tool::wchars as) {
  if (as.empty() || as == tool::wchars(u"string")) return &tool::value::parse_string;
  if (as == tool::wchars(u"integer")) return &tool::value::parse_integer;
  if (as == tool::wchars(u"float")) return &tool::value::parse_float;
  if (as == tool::wchars(u"numeric")) return &tool::value::parse_numeric;
  return &tool::value::parse_auto;
}

}  // namespace

// The value slots hand the element to the value dispatchers (behaviours first).
bool element_class::set_value(html::element* self, html::view* v, const tool::value& val, int flag) const {
  return set_element_value(v, self, val, flag);
}

bool element_class::get_value(html::element* self, html::view* v, tool::value& out, int flag) const {
  return get_element_value(v, self, out, flag);
}

bool element::typed_value_attribute(tool::value& out) const {
  tool::wstring text;
  if (!attributes.get_to(attribute_names::a_value, text)) return false;
  tool::wstring as = attributes.get(attribute_names::a_as);
  tool::value v = reader_for(as.view())(text.view());
  out = v.is_undefined() ? tool::value(text) : v;
  return true;
}

bool element_class::get_value_default(html::element* self, tool::value& out, bool only_if_attribute) const {
  if (self->typed_value_attribute(out)) return true;
  if (only_if_attribute) return false;
  out = tool::value(self->inner_text(self->view()));
  return true;
}

bool element_class::set_value_default(html::element* self, html::view* v, const tool::value& val,
                                      bool only_if_attribute) const {
  int tag_id = self->tag_id();
  if (tag_id == tag::t_input || tag_id == tag::t_option) {
    self->set_attribute(attribute_names::a_value, val.to_string(), v);
    return true;
  }
  if (only_if_attribute) return false;
  self->replace_with_text(val.to_string().view(), v);
  return true;
}

}  // namespace html
