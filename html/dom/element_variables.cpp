// Run-time variables and properties of an element: set_variables stores name-atom/value pairs
// and restyles (with layout when a length changed); the runtime style map is the cascade's
// (runtime_style.cpp).
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/view/view.h"
#include "tool/function_value.h"

namespace html {

bool element::set_variables(html::view* v, const tool::value& dictionary) {
  bool changed = false, length_changed = false;
  if (tool::function_value* map = dictionary.get_map()) {
    for (const auto& p : map->params) {
      tool::string name(p.key.get_chars());
      if (name.is_empty()) continue;
      if (!variables.set(uint32_t(attribute_name_to_id(name.view())), p.value)) continue;
      changed = true;
      length_changed = length_changed || p.value.is_length();
    }
  }
  if (changed && v) v->refresh_area(this, gool::geom::rect_t<int>{0, 0, -1, -1});
  if (length_changed) {
    restyle_heavy(v, false);
    html::view::update(v, this, update_remeasure);
  } else {
    restyle(v);
    html::view::update(v, this, update_repaint);
  }
  return changed;
}

}  // namespace html
