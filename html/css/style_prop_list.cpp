// Declaration lists: appending declarations, the runtime map's replace and remove, applying them in
// order, their description.
#include "html/css/style_prop_list.h"

#include "html/css/keyword_table.h"
#include "html/css/property_ids.h"
#include "html/css/property_registry.h"
#include "html/css/style_bag.h"
#include "tool/array_value.h"
#include "tool/function_value.h"

namespace html {

namespace {

// The items of a list set_list joined, or the single stored value as it is (even an array).
tool::slice<tool::value> values_of(const style_prop_list::entry& e) {
  if (e.joined)
    if (tool::array_value* a = e.value.get_array()) return tool::slice<tool::value>(a->items.head(), a->items.size());
  return tool::slice<tool::value>(&e.value, 1);
}

}  // namespace

style_prop_list::style_prop_list(style_bag* bag) : owner_bag(bag) {}

style_bag* style_prop_list::owner() const { return owner_bag.ptr(); }
void style_prop_list::set_owner(style_bag* bag) { owner_bag = bag; }

bool style_prop_list::store(uint32_t id, const tool::value& v, bool important, bool joined) {
  rows[important ? 1 : 0].push(entry{id, v, joined});
  // Three properties are also kept as fields, which readers ask without walking the rows.
  switch (int32_t(id)) {
    case prop::style_set: set_name = tool::string(v.to_string().view()); break;
    case prop::style_set_base: set_base_name = tool::string(v.to_string().view()); break;
    case prop::appearance: appearance_code = keyword_from_value(keywords::appearance, v); break;
    default: break;
  }
  return true;
}

bool style_prop_list::set(uint32_t id, const tool::value& v, bool important) { return store(id, v, important, false); }

bool style_prop_list::set_list(uint32_t id, tool::slice<tool::value> values, bool important) {
  if (values.length == 1) return set(id, values[0], important);
  tool::value joined = tool::value::make_array(values);
  if (is_prop_map()) return set(id, joined, important);
  return store(id, joined, important, true);
}

bool style_prop_list::set_variable(tool::chars name, const tool::value& v) {
  if (const tool::value* held = vars.find(name))
    if (*held == v) return false;
  vars[tool::string(name)] = v;
  return true;
}

void style_prop_list::set_custom_property(tool::chars name, const tool::value& v) { customs[tool::string(name)] = v; }

bool style_prop_list::apply(declaration_sink& to, bool important) {
  // A copy of the row keeps the entries alive while the sink runs.
  tool::array<entry> row = rows[important ? 1 : 0];
  if (important) {
    for (const entry& e : row) to.set_property(int32_t(e.id), values_of(e), nullptr);
    return row.size() != 0;
  }
  named_values v = vars, c = customs;
  for (const auto& p : v) to.set_variable(p.key.view(), p.value);
  for (const auto& p : c) to.set_custom_property(p.key.view(), p.value);
  style_bag* bag = owner();
  for (const entry& e : row) to.set_property(int32_t(e.id), values_of(e), bag);
  return false;
}

int32_t style_prop_list::appearance(int32_t& out) const {
  if (appearance_code != int32_t(0x80000000u)) out = appearance_code;
  return appearance_code;
}

tool::value style_prop_list::to_value() const {
  tool::value map = tool::value::make_map();
  for (int important = 0; important < 2; ++important) {
    for (const entry& e : rows[important]) {
      tool::string name = css_property_name(int32_t(e.id));
      tool::value key = tool::value::symbol(name.c_str());
      if (!important) {
        map.set_item(key, e.value);
        continue;
      }
      tool::handle<tool::function_value> call(new tool::function_value(tool::wchars(u"!important")));
      call->append(tool::value(), e.value);
      map.set_item(key, tool::value::make_function(call));
    }
  }
  return map;
}

tool::value style_prop_list::describe_as(const char16_t* type) const {
  tool::value d = tool::value::make_map();
  d.set_item(tool::value::symbol("type"), tool::value(type));
  d.set_item(tool::value::symbol("properties"), to_value());
  return d;
}

tool::value style_prop_list::describe() const { return describe_as(u"default-style"); }

bool style_prop_map::set(uint32_t id, const tool::value& given, bool) {
  tool::value v = given;
  v.isolate();
  tool::array<entry>& r = rows[0];
  bool found = false;
  for (size_t i = 0; i < r.size(); ++i) {
    if (r[i].id != id) continue;
    if (r[i].value == v) return false;
    r.remove(i);
    found = true;
    break;
  }
  if (v.is_undefined()) return found;  // removed, or nothing to remove
  int32_t cls = css_property_change_class(int32_t(id));  // 0 for ids no name has
  if (cls > change_class) change_class = cls;
  return style_prop_list::set(id, v, false);
}

}  // namespace html
