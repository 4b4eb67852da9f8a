// Test helpers for colour words: call values, a resolver with variables and a current colour.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "html/css/color_value.h"
#include "tool/function_value.h"
#include "tool/value.h"

namespace color_test {

using tool::value;

inline value pct(double p) { return value::make_length(int32_t(p * 1000), 3); }
inline value num(double d) { return value::make_float(d); }
inline value col(uint64_t word) { return value::make_color(word); }
inline value str(const char16_t* s) { return value::make_string(tool::wchars(s)); }

// A call: positional arguments have an empty key name.
inline value call(const char16_t* name, std::initializer_list<std::pair<const char16_t*, value>> args) {
  value v = value::make_function(tool::wchars(name));
  for (const auto& [key, arg] : args)
    v.get_map()->append(key ? value::make_string(tool::wchars(key), value::string_symbol) : value(), arg);
  return v;
}

struct resolver : gool::color_name_resolver {
  std::map<uint32_t, uint64_t> vars;
  bool has_current = false;
  uint64_t current = 0;
  bool resolve_color_name(uint32_t atom, uint64_t& out) override {
    auto it = vars.find(atom);
    if (it == vars.end()) return false;
    out = it->second;
    return true;
  }
  bool current_color(uint64_t& out) override {
    if (has_current) out = current;
    return has_current;
  }
};

// The word of a call evaluated with an optional resolver; none when evaluation fails.
inline gool::color_v eval(const value& v, gool::color_name_resolver* r = nullptr) {
  gool::color_v out;
  gool::color_v::eval_function(v.get_map(), out, r);
  return out;
}

inline std::u16string print(uint64_t word) {
  tool::wstring s = gool::color_print(word);
  return std::u16string(s.c_str(), s.length());
}

}  // namespace color_test
