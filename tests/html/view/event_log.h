// Shared helpers of the tests that record events as text: a log of lines, a code word in hex and an
// element named by its id ("null" for none, "?" without an id).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "html/dom/element.h"

namespace test_log {

using strings = std::vector<std::string>;

// The test's one log; each test clears it before use.
inline strings& events() {
  static strings log;
  return log;
}

inline std::string hex(uint32_t v) {
  char b[16];
  snprintf(b, sizeof b, "%x", v);
  return b;
}

inline std::string id_of(html::element* e) {
  if (!e) return "null";
  std::string out;
  for (char16_t c : e->attributes.get(4)) out += char(c);
  return out.empty() ? "?" : out;
}

}  // namespace test_log
