// Lowering, bounded copies, slice assignment and zero-filling resizes of strings; name values.
#include "tool/text_ops.h"

#include <cstring>
#include <new>

#include "tool/unicode.h"
#include "tool/value_walk.h"

namespace tool {

void wstring_to_lower(wstring& s) {
  char16_t* p = s.writable_chars();
  if (!p) return;
  for (size_t i = 0, n = s.length(); i < n; ++i) p[i] = to_lower(p[i]);
}

bool strncpy256(char (&buffer)[256], const char* text) {
  buffer[0] = 0;
  if (!text) return false;
  size_t n = ::strnlen(text, sizeof buffer);
  if (n >= sizeof buffer) return false;
  std::memcpy(buffer, text, n + 1);
  return true;
}

string& assign_slice(string& s, chars text) {
  s = text;
  return s;
}

bool resize(wstring& s, size_t length) {
  size_t old = s.length();
  if (length == 0) {
    s.clear();
    return true;
  }
  if (!s.size(length)) return false;
  if (length > old) {
    char16_t* p = s.writable_chars();
    std::memset(p + old, 0, (length - old) * sizeof(char16_t));
  }
  return true;
}

value from_name_token(chars text) { return make_string_value(text, value::string_symbol); }

}  // namespace tool
