// html::number_scanner: reads one decimal number from the front of a UTF-16 cursor for the
// style-value readers (lengths, keyframe selectors, SVG and animation attributes).
#pragma once

#include "tool/float_scan.h"
#include "tool/slice.h"

namespace html {

class number_scanner {
 public:
  // The number at the front of the cursor, which moves past what was read; `def` when there is
  // no digit where one is expected. "1em" gives 1 and leaves "em".
  static float parse_float(tool::wchars& cursor, float def) { return tool::scan_float(cursor, def); }
  // parse_float with the default 0, stored in `out` in any case; true when the cursor moved.
  static bool try_parse(tool::wchars& cursor, float& out) {
    size_t before = cursor.length;
    out = parse_float(cursor, 0.0f);
    return cursor.length != before;
  }
  // Skip white space and commas, then read one number (at least one digit). On failure `out` is
  // 0, nothing past the separators is consumed and the answer is false.
  static bool next_float(tool::wchars& cursor, float& out);
  // Skip white space and commas, then read a signed base-10 integer (saturating); false without
  // a digit, consuming nothing past the separators.
  static bool next_int(tool::wchars& cursor, int& out);
  // Two next_float reads; true only when both succeed.
  static bool next_pair(tool::wchars& cursor, float& x, float& y);
  // The separators next_float skips: white space and commas.
  static void skip_separators(tool::wchars& cursor);
  static bool is_space(char16_t c) { return c == u' ' || (c >= 9 && c <= 13) || c == 0xA0 || c == 0x2028 || c == 0x2029; }
};

}  // namespace html
