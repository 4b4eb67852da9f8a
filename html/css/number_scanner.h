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
};

}  // namespace html
