// Small readers of declaration values: taking the last item off an array value, and recognising a
// call value by its name and argument count while reading its arguments.
#pragma once

#include <functional>

#include "tool/string.h"
#include "tool/value.h"

namespace tool {

// Removes and returns the last item of an array value; undefined for an empty array or a value
// that is no array.
value pop_back(value& array);

// True when `v` is a call named exactly `name` with exactly one argument and `read` accepts it.
bool match_call(const value& v, wchars name, const std::function<bool(const value&)>& read);
// A call named `name` with exactly one argument, given as its text.
bool match_call(const value& v, wchars name, wstring& arg);
// A call named `name` with exactly two arguments, given as their texts.
bool match_call(const value& v, wchars name, wstring& first, wstring& second);
// A call named `name` with exactly one argument, given as 8-bit (UTF-8) text.
bool match_call(const value& v, wchars name, string& arg);

}  // namespace tool
