// Number texts of style expressions.
#include "html/css/eval/number_text.h"

#include "tool/unicode.h"

namespace tool::eval {

double parse_double(wchars& text) {
  while (text.length && tool::is_space(char32_t(text[0]))) text.advance(1);
  return text.parse_double(0);
}

double duration_seconds(wchars text) {
  wchars rest = text;
  double seconds = parse_double(rest);
  if (rest == wchars(u"m")) seconds /= 1000;  // "10ms"
  return seconds;
}

}  // namespace tool::eval
