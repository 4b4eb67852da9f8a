// Length and duration texts of style expressions.
#include "html/css/eval/length_text.h"

#include "html/css/length_value.h"
#include "tool/unicode.h"

namespace tool::eval {

value length_of_text(wchars text) {
  wchars rest = text;
  html::length_value l = html::length_value::scan(rest);
  if (!rest.empty() || !l.is_set() || l.unit_code() == html::length_value::plain_number) return value();
  return l.to_value();
}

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
