// html::svg_path_parser: reads SVG path data (the "d" grammar) into a gool::path, command by
// command, in absolute coordinates. Unreadable arguments are skipped so that parsing always makes
// progress and ends with the text.
#pragma once

#include "tool/slice.h"

namespace gool {
class path;
}

namespace html {

class svg_path_parser {
 public:
  // Appends the figures of the text to the path; the cursor moves to the end. False only when the
  // text does not begin with a command letter after white space (text of only white space too);
  // "" is true.
  static bool parse(gool::path& p, tool::wchars& text);
};

}  // namespace html
