// The installed property setter and the sink that applies declaration lists to a style.
#include "html/css/property_setter.h"

#include <atomic>

#include "html/css/style.h"
#include "html/css/style_setter.h"
#include "html/dom/attribute_names.h"

namespace html {

namespace {
std::atomic<property_setter_fn> installed{&apply_property};
}  // namespace

property_setter_fn set_property_setter(property_setter_fn fn) {
  property_setter_fn old = installed.exchange(fn ? fn : &apply_property);
  return old == &apply_property ? nullptr : old;
}

bool property_setter(html::document* d, html::style* s, int32_t id, tool::slice<tool::value> values,
                     html::style_bag* reference) {
  return installed.load()(d, s, id, values, reference);
}

bool style_sink::set_property(int32_t id, tool::slice<tool::value> values, style_bag* owner) {
  return property_setter(doc, target, id, values, owner);
}

void style_sink::set_variable(tool::chars name, const tool::value& v) {
  target->variables.set(uint32_t(attribute_name_to_id(name)), v);
}

void style_sink::set_custom_property(tool::chars name, const tool::value& v) {
  target->custom_properties.set(uint32_t(attribute_name_to_id(name)), v);
}

}  // namespace html
