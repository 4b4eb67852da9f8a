// A copy of a narrow name with its ASCII letters lowered, for case-insensitive table lookups.
// Bytes from 0x80 up are kept as they are; short names stay in a buffer of the object itself.
#pragma once

#include <cstddef>
#include <new>

#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class lowered_name {
 public:
  explicit lowered_name(tool::chars name) {
    char* out = small;
    if (name.length > sizeof(small)) {
      long_form = tool::string(name);
      if (long_form.length() != name.length) throw std::bad_alloc();
      out = long_form.writable_chars();
    }
    for (size_t i = 0; i < name.length; ++i) out[i] = lower(name[i]);
    text = tool::chars(out, name.length);
  }
  lowered_name(const lowered_name&) = delete;
  lowered_name& operator=(const lowered_name&) = delete;

  tool::chars view() const { return text; }
  operator tool::chars() const { return text; }

  static constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

 private:
  char small[64];
  tool::string long_form;
  tool::chars text;
};

}  // namespace html
