// Whole-text lengths for the style expressions.
#include "html/css/length_from_text.h"

#include "html/css/length_value.h"
#include "html/css/number_scanner.h"

namespace html::csss {

tool::value length_from_text(tool::wchars text) {
  tool::wchars after_number = text;
  float ignored;
  if (!number_scanner::try_parse(after_number, ignored) || after_number.empty()) return tool::value();
  tool::wchars rest = text;
  length_value l = length_value::scan(rest);
  if (!rest.empty() || !l.is_set()) return tool::value();
  return l.to_value();
}

}  // namespace html::csss
