// html::css_parser: the style-sheet parser. This is its scanner half: the value and statement
// token readers over html::css_istream, raw text up to a delimiter, and the readers of names,
// numbers and hex colours that they use.
#pragma once

#include "html/css/css_istream.h"

namespace html {

class css_parser : public css_istream {
 public:
  css_parser(tool::wchars text, const tool::string& source_url, int first_line)
      : css_istream(text, source_url, first_line) {}

  // Declaration values: numbers with units, strings, names, hex colours, url(), calc(),
  // selector(), function names, "!important" and a few punctuation characters.
  int next_token();
  // Statement structure: property names (which may hold "!"), at-names, var(name) and ( ) , : ; { }.
  int next_char_token();
  // The text up to the first of the delimiter characters, the position moved past it; the empty
  // slice with the position at the end when none occurs.
  tool::wchars skip_to(const char16_t* delimiters);

  // A flavour-0 name in which "!" may follow the first character ("click!").
  bool scan_name();
  // "#" and three to eight hex digits.
  bool scan_hex_color();
  // At "*", "+", "-", "." or a digit: the token code of the number read with its unit, 0 when
  // there is none ("." alone).
  int scan_number();

 private:
  // After "url(", "calc(" and "selector(": the body into the token text.
  int scan_url();
  int scan_calc();
  int scan_selector_fn();
};

}  // namespace html
