// The element's share of length resolution: its parent and root, and the font size, zoom, height
// and custom properties of its used style. Layout facts (laid-out and content sizes, percentage
// bases) keep the interface's unset answers here; layout classes answer them.
#include "html/css/color_value.h"
#include "html/css/eval/conduit.h"
#include "html/css/style.h"
#include "html/css/style_prop_list.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"

namespace html {

namespace {

// The used style, styled first when it is still the shared empty one and no styling of the
// element is under way (a style asked for during its own cascade reads what is there).
html::style* used_for_lengths(html::element* e) {
  html::style* s = e->current_style();
  if (s == html::style::shared_empty() && !(e->flags & flag_styling)) s = e->used_style_now();
  return s;
}

}  // namespace

length_element* element::length_parent() { return parent(); }

length_element* element::length_root() { return document(); }

length_value element::used_font_size() { return used_for_lengths(this)->font_size; }

float element::used_zoom() { return used_for_lengths(this)->zoom; }

length_value element::used_height() { return used_for_lengths(this)->height; }

bool element::custom_property_length(uint32_t atom, length_value& out) {
  return custom_property_length(atom, nullptr, out) || length_variable(atom, out);
}

bool element::custom_property(uint32_t id, const html::style* given, tool::value& out) {
  // Up the parents in a loop: a deep tree never deepens the stack.
  for (html::element* e = this; e; e = e->parent(), given = nullptr) {
    if (auto* map = dynamic_cast<const style_prop_list*>(e->rare().runtime_style_map.ptr())) {
      for (const auto& entry : map->custom_properties())
        if (uint32_t(attribute_name_to_id(entry.key.view())) == id) {
          out = entry.value;
          return true;
        }
    }
    const tool::value* v = given ? given->custom_properties.get(id) : nullptr;
    if (!v) v = used_for_lengths(e)->custom_properties.get(id);
    if (v) {
      out = *v;
      return true;
    }
  }
  return false;
}

bool element::custom_property_color(uint32_t id, const html::style* given, uint64_t& out) {
  tool::value v;
  if (!custom_property(id, given, v)) return false;
  gool::color_v c;
  if (v.is_color())
    c = gool::color_v::from_value(v);
  else if (v.is_string())
    c.parse_keyword(v.get_chars());
  if (!c.is_set()) return false;
  out = c.word();
  return true;
}

bool element::custom_property_length(uint32_t id, const html::style* given, length_value& out) {
  tool::value v;
  if (!custom_property(id, given, v)) return false;
  length_value l;
  if (!l.evaluate(v, 1)) return false;
  out = std::move(l);
  return true;
}

bool element::run_css_script(tool::value& out, tool::object* expression, bool width_wanted, pixels& context) {
  auto* c = dynamic_cast<tool::eval::conduit*>(expression);
  return c && run_css_script(out, c, width_wanted, context);
}

}  // namespace html

namespace html {

// A variable as a colour: a colour value or call (read without a resolver), else no answer.
bool element_class::color_variable(html::element* self, uint32_t name, uint64_t& out) const {
  tool::value v;
  if (!self->css_variable(name, v) || !v.is_color()) return false;
  gool::color_v c = gool::color_v::from_value(v);
  if (!c.is_set()) return false;
  out = c.word();
  return true;
}

// A variable as a length (a bare number reads as pixels).
bool element_class::length_variable(html::element* self, uint32_t name, html::length_value& out) const {
  tool::value v;
  if (!self->css_variable(name, v)) return false;
  length_value l;
  if (!l.evaluate(v, 1)) return false;
  out = std::move(l);
  return true;
}

}  // namespace html
