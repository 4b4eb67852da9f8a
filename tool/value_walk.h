// Walking the items of a composite value, and string values made from 8-bit text.
#pragma once

#include <functional>

#include "tool/value.h"

namespace tool {

// Calls fn(key, item) for each item in order until fn answers false: arrays with an undefined key,
// maps and function values with their keys, objects through their own enumeration (whose answer is
// the result). True for arrays, maps and functions; false for any other type.
bool value_for_each(const value& v, const std::function<bool(const value& key, const value& item)>& fn);

// A string value of the 8-bit (UTF-8) text with the units word.
value make_string_value(chars text, uint32_t units = value::string_plain);

}  // namespace tool
