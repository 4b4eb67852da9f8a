// tool::function_value: the pair store of map values (type 10, empty name) and of function values
// (type 11: a name with named arguments). Pairs keep their insertion order.
#pragma once

#include "tool/dictionary.h"
#include "tool/resource.h"
#include "tool/string.h"
#include "tool/value.h"

namespace tool {

// Final: the release of values deletes a solely held one directly (value.cpp).
class function_value final : public resource, public heap::block_allocated {
 public:
  function_value() = default;
  explicit function_value(wchars fn_name) : name(fn_name) {}
  // A new, uncounted record with the same name (shared) and the arguments in their order.
  function_value(const function_value& o) : resource(), name(o.name) { params.assign(o.params); }

  chars type_name() const override { return chars("function_value"); }

  // The name, then the arguments in parentheses, each as "key:" (when the key has text) and the
  // value as JSON: f(x:1,y:"a") (xjson_print.cpp).
  wstring to_string() const;

  // Hash and equality as the values holding them have (value.cpp): the name and the pairs, their
  // order ignored; pools of function values intern with them.
  uint32_t hash() const;
  bool equals(const function_value& o) const;

  // Adds one argument: a positional one under the undefined key, else under its key (replacing
  // an argument of the same key).
  void append(const value& key, const value& v) {
    if (key.is_undefined())
      params.push(key, v);
    else
      params[key] = v;
  }

  wstring name;  // empty for maps
  dictionary<value, value, 11> params;
};

}  // namespace tool
