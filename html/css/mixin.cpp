// Mixin lookup through the bag chain and parameter substitution into mixin values.
#include "html/css/mixin.h"

#include "html/css/style_bag.h"
#include "tool/array_value.h"
#include "tool/function_value.h"

namespace html {

mixin* mixin_find(const style_bag* bag, tool::wchars name) {
  for (; bag; bag = bag->parent_bag()) {
    int i = bag->mixins.index_of(name);
    if (i >= 0) return bag->mixins.value_at(i);
  }
  return nullptr;
}

tool::value substitute_mixin_params(const tool::value& v, const mixin_params& params) {
  switch (v.type()) {
    case tool::value::t_string:
      if (v.units() == tool::value::string_symbol) {
        if (const tool::value* arg = params.find(v.get_chars())) return *arg;
      }
      return v;
    case tool::value::t_array: {
      tool::array<tool::value> items;
      if (tool::array_value* a = v.get_array()) {
        tool::array<tool::value> source = a->items;  // kept alive while copying
        for (const tool::value& item : source) items.push(substitute_mixin_params(item, params));
      }
      return tool::value::make_array(tool::slice<tool::value>(items.head(), items.size()), v.units());
    }
    case tool::value::t_map:
    case tool::value::t_function: {
      tool::function_value* source = v.get_map();
      tool::handle<tool::function_value> copy(source ? new tool::function_value(*source)
                                                     : new tool::function_value());
      for (size_t i = 0, n = copy->params.size(); i < n; ++i) {
        tool::value& arg = copy->params.value_at(int(i));
        arg = substitute_mixin_params(arg, params);
      }
      return v.type() == tool::value::t_map ? tool::value::make_map(copy, v.units())
                                            : tool::value::make_function(copy, v.units());
    }
    default:
      if (v.type() > tool::value::t_enum) return tool::value();
      return v;
  }
}

}  // namespace html
