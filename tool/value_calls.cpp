// Array pop and call matching on values.
#include "tool/value_calls.h"

#include "tool/array_value.h"
#include "tool/function_value.h"

namespace tool {

namespace {

// The call's arguments when it is named `name` and has exactly `count` of them, else null.
const function_value* call_with(const value& v, wchars name, size_t count) {
  if (!v.is_function()) return nullptr;
  const function_value* f = v.get_map();
  return f->name == name && f->params.size() == count ? f : nullptr;
}

}  // namespace

value pop_back(value& array) {
  array_value* a = array.get_array();
  if (!a || a->items.size() == 0) return value();
  return a->items.pop();
}

bool match_call(const value& v, wchars name, const std::function<bool(const value&)>& read) {
  const function_value* f = call_with(v, name, 1);
  return f && read(f->params.value_at(0));
}

bool match_call(const value& v, wchars name, wstring& arg) {
  const function_value* f = call_with(v, name, 1);
  if (!f) return false;
  arg = f->params.value_at(0).to_string();
  return true;
}

bool match_call(const value& v, wchars name, wstring& first, wstring& second) {
  const function_value* f = call_with(v, name, 2);
  if (!f) return false;
  first = f->params.value_at(0).to_string();
  second = f->params.value_at(1).to_string();
  return true;
}

bool match_call(const value& v, wchars name, string& arg) {
  const function_value* f = call_with(v, name, 1);
  if (!f) return false;
  arg = string(f->params.value_at(0).to_string().view());
  return true;
}

}  // namespace tool
