// The token readers of the style-sheet parser: declaration values, statements, raw text, numbers
// with their units and hex colours.
#include "html/css/css_parser.h"

namespace html {

using namespace css_chars;

namespace {

struct unit_suffix {
  const char16_t* text;
  int token;
};
// Matched as exact, case-sensitive prefixes in this order; the first match wins.
constexpr unit_suffix unit_suffixes[] = {
    {u"dip", css_dimension}, {u"px", css_dimension},  {u"ppx", css_dimension},
    {u"em", css_dimension},  {u"rem", css_dimension}, {u"ex", css_dimension},
    {u"ch", css_dimension},  {u"in", css_dimension},  {u"cm", css_dimension},
    {u"mm", css_dimension},  {u"pt", css_dimension},  {u"pc", css_dimension},
    {u"vw", css_dimension},  {u"vh", css_dimension},  {u"vmin", css_dimension},
    {u"vmax", css_dimension}, {u"%%", css_dimension}, {u"%", css_dimension},
    {u"fx", css_dimension},  {u"pr", css_dimension},  {u"*", css_dimension},
    {u"#", css_dimension},   {u"s", css_duration},    {u"ms", css_duration},
    {u"deg", css_angle},     {u"grad", css_angle},    {u"rad", css_angle},
    {u"turn", css_angle},    {u"dpi", css_resolution},
};

}  // namespace

bool css_parser::scan_name() { return read_name(0, true, false); }

bool css_parser::scan_hex_color() {
  if (peek() != u'#') return false;
  clear_text();
  add_text(*cur++);
  int digits = 0;
  while (cur < end && is_hex(*cur)) {
    if (digits == 8) return false;  // a ninth digit
    add_text(*cur++);
    ++digits;
  }
  return digits >= 3;
}

int css_parser::scan_number() {
  if (at_end()) return 0;
  clear_text();
  if (*cur == u'*') {
    add_text(*cur++);
    return css_dimension;
  }
  bool dot = *cur == u'.';
  add_text(*cur++);
  while (cur < end) {
    char16_t c = *cur;
    if (is_digit(c)) {
      add_text(c);
      ++cur;
    } else if (c == u'.') {
      if (dot) return css_number;  // a second "." ends the number, no unit follows
      dot = true;
      add_text(c);
      ++cur;
    } else if ((c == u'e' || c == u'E') &&
               (is_digit(peek(1)) || ((peek(1) == u'+' || peek(1) == u'-') && is_digit(peek(2))))) {
      add_text(c);
      ++cur;
      if (!is_digit(*cur)) add_text(*cur++);
    } else {
      break;
    }
  }
  if (text_is(u".")) return 0;
  tool::wchars rest(cur, remaining());
  for (const unit_suffix& u : unit_suffixes) {
    tool::wchars suffix(u.text);
    if (rest.starts_with(suffix)) {
      add_text(suffix);
      cur += suffix.length;
      return u.token;
    }
  }
  return dot ? css_number : css_integer;
}

int css_parser::scan_url() {
  clear_text();
  skip_space_uncounted();
  if (peek() == u'"' || peek() == u'\'') {
    if (!scan_string()) return css_error;
    skip_space_uncounted();
    if (peek() != u')') return css_error;  // the position stays on that character
    ++cur;
    return css_url;
  }
  while (cur < end && *cur != u')') add_text(*cur++);
  if (at_end()) return css_error;
  ++cur;
  return css_url;
}

int css_parser::scan_calc() {
  clear_text();
  for (int depth = 0; cur < end; ++cur) {
    if (*cur == u'(') {
      ++depth;
    } else if (*cur == u')' && depth-- == 0) {
      ++cur;
      return css_calc;
    }
    add_text(*cur);
  }
  return css_error;
}

int css_parser::scan_selector_fn() {
  clear_text();
  while (cur < end && *cur != u')') add_text(*cur++);
  if (at_end()) return css_error;
  ++cur;
  return css_selector_fn;
}

// A flavour-1 name; a "(" right after it makes it a call (url, calc and selector read their body
// here), even at the end of the text, so that "invert()" is a call wherever it stands.
int css_parser::scan_name_or_call() {
  if (!scan_identifier(1)) return css_error;
  if (at_end() || *cur != u'(') return css_name;
  ++cur;
  if (text_is(u"url")) return scan_url();
  if (text_is(u"calc")) return scan_calc();
  if (text_is(u"selector")) return scan_selector_fn();
  return css_function;
}

int css_parser::next_token() {
  // Comments and white space until neither remains; a "/" that begins no comment is a token.
  for (;;) {
    char16_t c = skip_space();
    if (c != u'/' || !skip_comment()) break;
  }
  token_start = cur;
  int token = css_error;
  if (at_end()) return css_end;
  char16_t c = *cur;
  switch (c) {
    case u'!':
      ++cur;
      if (scan_identifier(0) && text_is(u"important")) token = css_important;
      break;
    case u'"': case u'\'':
      if (scan_string()) token = css_string;
      break;
    case u'#':
      if (scan_hex_color()) token = css_hex_color;
      break;
    case u')': case u',': case u'/': case u';': case u'{': case u'}':
      ++cur;
      return c;
    case u'-':
      // "-" before "-", a letter or "_" begins a name ("--x", "-webkit-box"); else a number.
      if (peek(1) == u'-' || peek(1) == u'_' || is_letter(peek(1))) {
        token = scan_name_or_call();
        break;
      }
      [[fallthrough]];
    case u'*': case u'+': case u'.':
    case u'0': case u'1': case u'2': case u'3': case u'4':
    case u'5': case u'6': case u'7': case u'8': case u'9':
      token = scan_number();
      if (!token) token = css_error;
      break;
    case u'@':
      ++cur;
      return scan_identifier(0) ? css_at_name : u'@';
    case u'~':
      clear_text();
      add_text(*cur++);
      return css_name;
    default:
      token = scan_name_or_call();
      break;
  }
  // An error consumes what the failed read took, and at least one character.
  if (token == css_error && cur <= token_start) cur = token_start + 1;
  return token;
}

int css_parser::next_char_token() {
  for (;;) {
    char16_t c = skip_space();
    if (c != u'/') break;
    if (!skip_comment()) {
      token_start = cur++;
      return u'/';
    }
  }
  token_start = cur;
  if (at_end()) return css_end;
  char16_t c = *cur;
  switch (c) {
    case u'(': case u')': case u',': case u':': case u';': case u'{': case u'}':
      ++cur;
      return c;
    case u'@':
      ++cur;
      return scan_name() ? css_at_name : u'@';
    default:
      break;
  }
  if (!scan_name()) {
    ++cur;
    return css_error;
  }
  if (peek() != u'(') return css_name;
  if (!text_is(u"var")) return css_name;  // the position stays on "("
  ++cur;
  if (!scan_name() || peek() != u')') {
    if (cur <= token_start) cur = token_start + 1;
    return css_error;
  }
  ++cur;
  return css_var;
}

tool::wchars css_parser::skip_to(const char16_t* delimiters) {
  tool::wchars delims(delimiters);
  const char16_t* start = cur;
  for (; cur < end; ++cur) {
    char16_t c = *cur;
    if (c == u'\n') ++line;
    if (delims.index_of(c) >= 0) {
      tool::wchars r(start, size_t(cur - start));
      ++cur;
      return r;
    }
  }
  return tool::wchars();
}

}  // namespace html
