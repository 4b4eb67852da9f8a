// Fuzz target: arbitrary UTF-16 text (the input bytes taken in pairs) through the style-sheet
// scanner: each token reader alone over the whole text, then the readers and skip_to mixed in an
// order the input chooses. Every call must move the position forward or report the end, keep
// the position inside the text, and count no line backwards.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "html/css/css_parser.h"

namespace {

void check(bool ok) {
  if (!ok) abort();
}

// One step with reader `which`; false once the end is reported.
bool step(html::css_parser& p, unsigned which) {
  const char16_t* before = p.cur;
  int line = p.line;
  int t = 0;
  switch (which % 5) {
    case 0: t = p.next_token(); break;
    case 1: t = p.next_char_token(); break;
    case 2: t = p.next_selector_token(which & 8, which & 16); break;
    case 3: {
      tool::wchars s = p.skip_to(which & 8 ? u";}" : u",");
      check(s.length == 0 || (s.start >= p.begin && s.start + s.length <= p.end));
      t = p.cur == p.end && before == p.end ? 0 : 1;
      break;
    }
    default: {
      tool::wchars s = p.token_text();
      check(s.length == 0 || s.start[s.length] == 0);
      t = p.next_token();
    }
  }
  check(p.cur >= p.begin && p.cur <= p.end);
  check(p.line >= line);
  if (t == html::css_end) {
    check(p.cur == p.end);
    return false;
  }
  check(p.cur > before);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<char16_t> text(size / 2);
  for (size_t i = 0; i < text.size(); ++i) text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
  tool::wchars src(text.data(), text.size());
  for (unsigned reader = 0; reader < 3; ++reader) {
    html::css_parser p(src, tool::string("fuzz.css"), 1);
    while (step(p, reader)) {
    }
  }
  html::css_parser p(src, tool::string("fuzz.css"), 1);
  for (size_t i = 0; step(p, i < size ? data[i] : unsigned(i)); ++i) {
  }
  return 0;
}
