// Attribute integers and sizes.
#include "html/dom/attribute_numbers.h"

#include "tool/mul_div.h"

namespace html {

namespace {

// A signed decimal integer from the front of the text, saturated to i32 however many digits
// follow; `used` receives how many characters it took (the sign counts only before a digit).
int32_t leading_integer(tool::wchars text, size_t& used) {
  size_t i = 0;
  bool negative = false;
  if (i < text.length && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  size_t digits_from = i;
  int64_t n = 0;
  for (; i < text.length && text[i] >= u'0' && text[i] <= u'9'; ++i)
    if (n <= int64_t(INT32_MAX) + 1) n = n * 10 + (text[i] - u'0');
  used = i == digits_from ? 0 : i;
  return tool::saturate_i32(negative ? -n : n);
}

}  // namespace

void parse_attribute_int(int32_t& out, tool::wchars text) {
  out = -32768;
  if (!text.length) return;
  size_t used = 0;
  int32_t n = leading_integer(text, used);
  if (used == text.length) out = n;
  else if (!used && (text == tool::wchars(u"-") || text == tool::wchars(u"+"))) out = 0;
}

void parse_attribute_size(int32_t& out, tool::wchars text) {
  out = INT32_MAX;
  if (!text.length) return;
  size_t used = 0;
  int32_t n = leading_integer(text, used);
  bool percent = used < text.length && text[used] == u'%';
  out = percent ? tool::saturate_i32(-int64_t(n)) : n;
}

}  // namespace html
