// Compiling a "-filter" text into its bit set; see char_filter.h for the syntax.
#include "html/behaviors/char_filter.h"

namespace html::behavior {

namespace {

void put(char_filter_set& set, char16_t c, bool on) {
  const uint8_t bit = uint8_t(1u << (c & 7));
  if (on)
    set[c >> 3] |= bit;
  else
    set[c >> 3] &= uint8_t(~bit);
}

}  // namespace

void parse_char_filter(char_filter_set& set, tool::wchars& filter) {
  bool adding = true;
  if (!filter.empty() && filter.first() == u'^') {
    adding = false;
    filter.advance(1);
  }
  set.fill(adding ? 0x00 : 0xFF);
  if (!filter.empty() && filter.first() == u'~') {
    put(set, u'~', adding);
    filter.advance(1);
  }
  while (!filter.empty()) {
    const char16_t c = filter[0];
    if (filter.length >= 3 && filter[1] == u'~') {
      for (uint32_t u = c; u <= filter[2]; ++u) put(set, char16_t(u), adding);
      filter.advance(3);
    } else if (c == u'\\' && filter.length >= 2) {
      put(set, filter[1], adding);
      filter.advance(2);
    } else {
      put(set, c, adding);
      filter.advance(1);
    }
  }
}

}  // namespace html::behavior
