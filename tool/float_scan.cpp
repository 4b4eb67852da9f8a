// Narrow-text float reading through the one number scanner.
#include "tool/float_scan.h"

namespace tool {

float parse_float_chars(const char*& p, size_t& n, float def) {
  slice<char> s(p, n);
  float r = scan_float(s, def);
  if (s.length != n) {
    p = s.start;
    n = s.length;
  }
  return r;
}

}  // namespace tool
