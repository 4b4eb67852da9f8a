// Item walks over composite values and string values from 8-bit text.
#include "tool/value_walk.h"

#include "tool/array_value.h"
#include "tool/function_value.h"
#include "tool/object_proxy.h"

namespace tool {

bool value_for_each(const value& v, const std::function<bool(const value& key, const value& item)>& fn) {
  switch (v.type()) {
    case value::t_array: {
      array<value> items = v.get_array()->items;  // a shared copy: fn may change the array
      for (const value& item : items)
        if (!fn(value(), item)) break;
      return true;
    }
    case value::t_map:
    case value::t_function: {
      function_value* f = v.get_map();
      for (int i = 0; i < int(f->params.size()); ++i) {
        value key = f->params.key_at(i), item = f->params.value_at(i);
        if (!fn(key, item)) break;
      }
      return true;
    }
    case value::t_object: {
      object_proxy* o = v.get_object();
      return o && o->visit(fn);
    }
    default:
      return false;
  }
}

value make_string_value(chars text, uint32_t units) { return value(wstring(text), units); }

}  // namespace tool
