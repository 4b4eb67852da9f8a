// The scanner state of style-sheet text: white space, comments, escapes, names, strings and the
// selector tokenizer.
#include "html/css/css_istream.h"

#include "tool/unicode.h"

namespace html {

namespace css_chars {
bool is_space(char16_t c) { return tool::is_space(char32_t(c)); }
bool is_letter(char16_t c) { return c >= 0x80 ? tool::is_alpha(char32_t(c)) : (c | 0x20) >= u'a' && (c | 0x20) <= u'z'; }
}  // namespace css_chars

using namespace css_chars;

css_istream::css_istream(tool::wchars source, const tool::string& source_url, int first_line)
    : url(source_url), line(first_line), begin(source.start), end(source.start + source.length),
      cur(source.start), token_start(source.start) {}

void css_istream::clear_text() {
  if (text.size()) text.size(0);
}

void css_istream::add_text(char16_t c) {
  if (text.size())
    text[text.size() - 1] = c;
  else
    text.push(c);
  text.push(u'\0');
}

void css_istream::add_text(tool::wchars s) {
  for (char16_t c : s) add_text(c);
}

char16_t css_istream::skip_space() {
  for (; cur < end; ++cur) {
    if (*cur == u'\n')
      ++line;
    else if (!is_space(*cur))
      return *cur;
  }
  return 0;
}

void css_istream::skip_space_uncounted() {
  while (cur < end && is_space(*cur)) ++cur;
}

bool css_istream::skip_comment() {
  if (peek() != u'/') return false;
  if (peek(1) == u'/') {
    for (cur += 2; cur < end;)
      if (*cur++ == u'\n') {
        ++line;
        break;
      }
    return true;
  }
  if (peek(1) != u'*') return false;
  int lines = 0;
  for (const char16_t* p = cur + 2; p + 1 < end; ++p) {
    if (*p == u'*' && p[1] == u'/') {
      cur = p + 2;
      line += lines;
      return true;
    }
    if (*p == u'\n') ++lines;
  }
  return false;  // unterminated: no comment, nothing consumed
}

bool css_istream::scan_escape(char16_t& out) {
  char16_t c = peek(1);
  if (remaining() < 2 || c == 0) return false;
  switch (c) {
    case u'n': out = u'\n'; break;
    case u'r': out = u'\r'; break;
    case u't': out = u'\t'; break;
    default:
      if (is_hex(c)) {
        uint16_t v = 0;
        int digits = 0;
        const char16_t* p = cur + 1;
        for (; digits < 6 && p < end && is_hex(*p); ++p, ++digits) {
          char16_t d = *p;
          uint16_t n = is_digit(d) ? d - u'0' : (d | 0x20) - u'a' + 10;
          v = uint16_t(v * 16 + n);
        }
        out = char16_t(v);
        cur = p;
        return digits > 1;
      }
      out = c;  // quotes, backslash and any other character stand for themselves
  }
  cur += 2;
  return true;
}

bool css_istream::read_name(int flavour, bool bang, bool letters_only) {
  clear_text();
  const char16_t* start = cur;
  for (bool first = true; cur < end; first = false) {
    char16_t c = *cur;
    if (c == u'\\') {
      const char16_t* backslash = cur;
      char16_t e;
      if (!scan_escape(e)) {
        // An escape reported as none ends the name; the backslash is dropped.
        cur = first ? start : backslash + 1;
        break;
      }
      add_text(e);
      continue;
    }
    bool ok = is_letter(c);
    if (!ok && !letters_only) {
      if (first)
        ok = c == u'_' || c == u'-' || (flavour == 2 && c == u'@');
      else
        ok = is_digit(c) || c == u'_' || c == u'-' || (flavour == 1 && c == u'.') ||
             (flavour == 2 && c == u'@') || (bang && c == u'!');
    }
    if (!ok) break;
    add_text(c);
    ++cur;
  }
  return cur != start;
}

bool css_istream::scan_identifier(int flavour) { return read_name(flavour, false, false); }

bool css_istream::scan_letters() {
  read_name(0, false, true);
  return !token_text().empty();
}

bool css_istream::scan_name_chars() {
  clear_text();
  while (cur < end) {
    char16_t c = *cur;
    if (c == u'\\') {
      const char16_t* backslash = cur;
      char16_t e;
      if (!scan_escape(e)) {
        cur = backslash + 1 <= end ? backslash + 1 : end;
        break;
      }
      add_text(e);
    } else if (is_letter(c) || is_digit(c) || c == u'_' || c == u'-') {
      add_text(c);
      ++cur;
    } else {
      break;
    }
  }
  return true;
}

bool css_istream::scan_digits() {
  clear_text();
  if (at_end()) return false;
  add_text(*cur++);
  while (cur < end && is_digit(*cur)) add_text(*cur++);
  return true;
}

bool css_istream::scan_string() {
  char16_t quote = peek();
  if (quote != u'"' && quote != u'\'') return false;
  clear_text();
  ++cur;
  while (cur < end) {
    char16_t c = *cur;
    if (c == quote) {
      ++cur;
      return true;
    }
    if (c == u'\\') {
      const char16_t* backslash = cur;
      char16_t e = 0;
      scan_escape(e);
      if (cur == backslash)
        ++cur;  // a backslash before NUL is dropped
      else
        add_text(e);
      continue;
    }
    add_text(c);
    ++cur;
  }
  return false;
}

int css_istream::next_selector_token(bool skip_leading_space, bool words_only) {
  for (;;) {
    if (skip_leading_space) skip_space();
    token_start = cur;
    if (at_end()) return css_end;
    char16_t c = *cur;
    switch (c) {
      case u'\t': case u'\f': case u' ': case u'\n': case u'\r':
        skip_space();
        return css_space;
      case u'"': case u'\'':
        if (scan_string()) return css_string;
        break;  // error
      case u'#':
        ++cur;
        scan_name_chars();
        return css_hash_name;
      case u'.':
        ++cur;
        scan_name_chars();
        return css_class_name;
      case u':': {
        bool two = peek(1) == u':';
        cur += two ? 2 : 1;
        if (scan_identifier(0)) return two ? css_pseudo_element : css_pseudo_class;
        cur = token_start + 1;
        return u':';
      }
      case u'@':
        ++cur;
        return scan_identifier(0) ? css_at_name : u'@';
      case u'$': case u'%': case u'*': case u'^': case u'|': case u'~':
        if (peek(1) == u'=') {
          cur += 2;
          switch (c) {
            case u'$': return css_suffix_match;
            case u'%': return css_percent_match;
            case u'*': return css_substring_match;
            case u'^': return css_prefix_match;
            case u'|': return css_dash_match;
            default: return css_includes;
          }
        }
        ++cur;
        return c;
      case u'=':
        if (peek(1) == u'=') {
          cur += 2;
          return css_exact_match;
        }
        ++cur;
        return c;
      case u'(': case u')': case u'+': case u',': case u'>': case u'[': case u']': case u'{': case u'}':
        ++cur;
        return c;
      case u'-':
        if (peek(1) == u'-' && peek(2) == u'>') {
          cur += 3;
          continue;
        }
        ++cur;
        return c;
      case u'<':
        if (remaining() > 4 && cur[1] == u'!' && cur[2] == u'-' && cur[3] == u'-') {
          cur += 4;
          continue;
        }
        ++cur;
        return c;
      case u'/':
        if (skip_comment()) continue;
        ++cur;
        return c;
      default:
        if (is_digit(c)) {
          clear_text();
          while (cur < end && is_digit(*cur)) add_text(*cur++);
          return css_integer;
        }
        if (words_only ? scan_letters() : scan_identifier(0)) return css_name;
        break;
    }
    if (cur <= token_start) cur = token_start + 1;
    return css_error;
  }
}

}  // namespace html
