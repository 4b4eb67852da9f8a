// The element's ARIA values read by live-region announcements and accessibility: the attribute of
// the name without its leading '-', else the custom style property of the full name, as text.
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"

namespace html {

namespace {

tool::wstring aria_value(html::element* self, tool::chars dashed_name) {
  tool::wstring text;
  if (self->attributes.get_to(attribute_name_to_id(dashed_name.sub(1)), text)) return text;
  const html::style* s = self->current_style();
  if (!s) return tool::wstring();
  const tool::value* v = s->custom_properties.get(uint32_t(attribute_name_to_id(dashed_name)));
  return v ? v->to_string() : tool::wstring();
}

}  // namespace

tool::wstring element_class::aria_live(html::element* self) const { return aria_value(self, tool::chars("-aria-live")); }

}  // namespace html
