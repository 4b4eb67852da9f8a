// A compact text of a style value for reader tests: type, units, payload and nested items.
//   null/ffff  true  int 10  int 96/u1  float 0.5  "text"  name Arial  url "http://h/a.png"
//   len 12000/u7  dur 0.3  angle 3.14159  color ff0000ff (the word's hex)  [1: a, b]  f(k: v, w)
//   calc (a compiled expression)  undef
#pragma once

#include <cstdio>
#include <string>

#include "tool/array_value.h"
#include "tool/function_value.h"
#include "tool/string.h"
#include "tool/value.h"

namespace value_test {

inline std::string dump(const tool::value& v) {
  char buf[64];
  auto text = [](tool::wchars w) { return std::string(tool::string(w).c_str()); };
  switch (v.type()) {
    case tool::value::t_undefined: return "undef";
    case tool::value::t_null:
      std::snprintf(buf, sizeof buf, "null/%x", v.units());
      return buf;
    case tool::value::t_bool: return v.get_bool() ? "true" : "false";
    case tool::value::t_int:
      if (v.units()) std::snprintf(buf, sizeof buf, "int %d/u%u", v.get_int(), v.units());
      else std::snprintf(buf, sizeof buf, "int %d", v.get_int());
      return buf;
    case tool::value::t_float:
      std::snprintf(buf, sizeof buf, "float %g", v.get_double());
      return buf;
    case tool::value::t_string:
      if (v.units() == tool::value::string_symbol) return "name " + text(v.get_chars());
      if (v.units() == tool::value::string_url) return "url \"" + text(v.get_chars()) + "\"";
      return "\"" + text(v.get_chars()) + "\"";
    case tool::value::t_length:
      std::snprintf(buf, sizeof buf, "len %d/u%u", v.get_length_thousandths(), v.units());
      return buf;
    case tool::value::t_duration:
      std::snprintf(buf, sizeof buf, "dur %g", v.get_double());
      return buf;
    case tool::value::t_angle:
      std::snprintf(buf, sizeof buf, "angle %g", v.get_double());
      return buf;
    case tool::value::t_color:
      std::snprintf(buf, sizeof buf, "color %llx", (unsigned long long)v.payload());
      return buf;
    case tool::value::t_array: {
      std::string out = "[" + std::to_string(v.units()) + ":";
      const auto& items = v.get_array()->items;
      for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : " ") + dump(items[i]);
      return out + "]";
    }
    case tool::value::t_function: {
      const tool::function_value* f = v.get_map();
      std::string out = text(f->name.view()) + "(";
      for (size_t i = 0; i < f->params.size(); ++i) {
        if (i) out += ", ";
        const tool::value& key = f->params.key_at(int(i));
        if (!key.is_undefined()) out += text(key.get_chars()) + ": ";
        out += dump(f->params.value_at(int(i)));
      }
      return out + ")";
    }
    case tool::value::t_dom_node: return "calc";
    default:
      std::snprintf(buf, sizeof buf, "type %u/u%u", v.type(), v.units());
      return buf;
  }
}

// The items of a list, separated by " | ".
template <typename List>
std::string dump_list(const List& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? " | " : "") + dump(items[i]);
  return out;
}

}  // namespace value_test
