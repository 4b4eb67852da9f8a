// The separator-skipping number readers of SVG attribute text: floats, integers and pairs.
#include "html/css/number_scanner.h"

#include <cstdint>

namespace html {

void number_scanner::skip_separators(tool::wchars& cursor) {
  size_t n = 0;
  while (n < cursor.length && (is_space(cursor[n]) || cursor[n] == u',')) ++n;
  cursor.advance(n);
}

bool number_scanner::next_float(tool::wchars& cursor, float& out) {
  skip_separators(cursor);
  tool::wchars probe = cursor;
  float v = 0;
  try_parse(probe, v);
  // A sign or point without a digit is no number: the cursor stays.
  size_t used = cursor.length - probe.length;
  bool digit = false;
  for (size_t i = 0; i < used && !digit; ++i) digit = cursor[i] >= u'0' && cursor[i] <= u'9';
  if (!digit) {
    out = 0;
    return false;
  }
  cursor = probe;
  out = v;
  return true;
}

bool number_scanner::next_int(tool::wchars& cursor, int& out) {
  skip_separators(cursor);
  size_t i = 0;
  bool negative = false;
  if (i < cursor.length && (cursor[i] == u'+' || cursor[i] == u'-')) negative = cursor[i++] == u'-';
  size_t digits_from = i;
  int64_t v = 0;
  for (; i < cursor.length && cursor[i] >= u'0' && cursor[i] <= u'9'; ++i)
    if (v <= INT32_MAX) v = v * 10 + (cursor[i] - u'0');
  if (i == digits_from) {
    out = 0;
    return false;
  }
  if (negative) v = -v;
  out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int(v);
  cursor.advance(i);
  return true;
}

bool number_scanner::next_pair(tool::wchars& cursor, float& x, float& y) {
  bool a = next_float(cursor, x);
  if (!a) return false;
  return next_float(cursor, y);
}

}  // namespace html
