// Declaration lists: appending declarations, applying them in order, their description.
#include "html/css/style_prop_list.h"

#include "html/css/keyword_table.h"
#include "html/css/property_registry.h"
#include "html/css/style_bag.h"
#include "tool/array_value.h"
#include "tool/function_value.h"

namespace html {

namespace {

struct remembered_ids {
  int32_t style_set = css_property_id("style-set");
  int32_t style_set_base = css_property_id("style-set-base");
  int32_t appearance = css_property_id("appearance");
};
const remembered_ids& ids() {
  static const remembered_ids r;
  return r;
}

// The items of a stored list, or the single stored value.
tool::slice<tool::value> values_of(const tool::value& v) {
  if (tool::array_value* a = v.get_array()) return tool::slice<tool::value>(a->items.head(), a->items.size());
  return tool::slice<tool::value>(&v, 1);
}

}  // namespace

style_prop_list::style_prop_list(style_bag* bag) : owner_bag(bag) {}

style_bag* style_prop_list::owner() const { return owner_bag.ptr(); }

bool style_prop_list::set(uint32_t id, const tool::value& v, bool important) {
  rows[important ? 1 : 0].push(entry{id, v});
  const remembered_ids& r = ids();
  if (int32_t(id) == r.style_set)
    set_name = tool::string(v.to_string().view());
  else if (int32_t(id) == r.style_set_base)
    set_base_name = tool::string(v.to_string().view());
  else if (int32_t(id) == r.appearance)
    appearance_code = keyword_from_value(keywords::appearance, v);
  return true;
}

bool style_prop_list::set_list(uint32_t id, tool::slice<tool::value> values, bool important) {
  if (values.length == 1) return set(id, values[0], important);
  return set(id, tool::value::make_array(values), important);
}

bool style_prop_list::apply(declaration_sink& to, bool important) {
  // A copy of the row keeps the entries alive while the sink runs.
  tool::array<entry> row = rows[important ? 1 : 0];
  style_bag* bag = important ? nullptr : owner();
  for (const entry& e : row) to.set_property(int32_t(e.id), values_of(e.value), bag);
  return important && row.size() != 0;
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

tool::value style_prop_list::describe() const {
  tool::value d = tool::value::make_map();
  d.set_item(tool::value::symbol("type"), tool::value(u"default-style"));
  d.set_item(tool::value::symbol("properties"), to_value());
  return d;
}

}  // namespace html
