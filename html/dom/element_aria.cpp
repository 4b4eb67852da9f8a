// The element's ARIA values read by live-region announcements and accessibility: the attribute of
// the name without its leading '-', else the custom style property of the full name, as text.
#include "html/dom/element_aria.h"

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"

namespace html {

bool aria_value(html::element* e, tool::chars dashed_name, tool::wstring& out) {
  out = tool::wstring();
  if (!e) return false;
  if (e->attributes.get_to(attribute_name_to_id(dashed_name.sub(1)), out)) return true;
  const html::style* s = e->current_style();
  if (!s) return false;
  const tool::value* v = s->custom_properties.get(uint32_t(attribute_name_to_id(dashed_name)));
  if (!v) return false;
  out = v->to_string();
  return true;
}

tool::wstring element_class::aria_live(html::element* self) const {
  tool::wstring text;
  aria_value(self, tool::chars("-aria-live"), text);
  return text;
}

}  // namespace html
