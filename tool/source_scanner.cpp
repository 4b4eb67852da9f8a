// The source scanner: dispatch on a token's first character, then one reader per token shape.
#include "tool/source_scanner.h"

#include "tool/unicode.h"

namespace tool {

namespace {

bool is_operator_char(char16_t c) {
  switch (c) {
    case '%': case '&': case '*': case '+': case '-': case '.': case '/': case ':': case ';':
    case '=': case '?': case '[': case ']': case '^': case '{': case '}':
      return true;
    default:
      return false;
  }
}

bool is_hex_digit(char16_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

source_scanner::source_scanner(char_source& source, bool hyphenated_names)
    : src(source), hyphenated(hyphenated_names) {}

char16_t source_scanner::read() {
  if (pushed) {
    char16_t c = pushed;
    pushed = 0;
    return c;
  }
  return src.get_char();
}

const char* source_scanner::kind_name(int k) {
  switch (k) {
    case tok_number: return "NUMBER";
    case tok_number_unit: return "NUMBER-UNIT";
    case tok_color: return "COLOR";
    case tok_string: return "STRING";
    case tok_name: return "NAME";
    case tok_comment: return "COMMENT";
    case tok_op: return "OPERATOR";
    case tok_open_paren: return "O-PAREN";
    case tok_close_paren: return "C-PAREN";
    case tok_error: return "ERROR";
    case tok_end_of_island: return "END-OF-ISLAND";
    default: return "UNKNOWN";
  }
}

int source_scanner::next_token() {
  text.clear();
  char16_t c;
  do {
    c = read();
    if (!c) return tok_end;
  } while (is_space(char32_t(c)));
  push_back(c);
  if (token_start) token_start(-1);
  c = read();

  switch (c) {
    case '"':
    case '\'':
      return read_string(c);
    case '(':
      return tok_open_paren;
    case ')':
      return tok_close_paren;
    case '/': {
      char16_t n = read();
      if (n == '/') {
        skip_line_comment();
        return tok_comment;
      }
      if (n == '*') {
        skip_block_comment();
        return tok_comment;
      }
      if (!n) {
        text.push(c);
        return tok_op;
      }
      push_back(n);
      return read_operators(c);
    }
    case 0xFFFF:
      return tok_end_of_island;
    case '#':
      return read_name(c);
    default:
      break;
  }
  if (is_operator_char(c)) return read_operators(c);
  if (is_digit(char32_t(c))) return read_number(c);
  if (c == '$' || c == '@' || c == '_' || is_alpha(char32_t(c))) return read_name(c);
  return c;
}

// ---- Token shapes

// An island end (0xFFFF) also ends a comment; it is held back, so the next token reports it.
void source_scanner::skip_line_comment() {
  for (char16_t c = read(); c && c != '\n'; c = read()) {
    if (c == island_end) return push_back(c);
  }
}

void source_scanner::skip_block_comment() {
  bool star = false;
  for (char16_t c = read(); c; c = read()) {
    if (c == island_end) return push_back(c);
    if (star && c == '/') return;
    star = c == '*';
  }
}

// A line feed before the closing quote makes an error token (the line feed is consumed, so
// scanning goes on with the next line); the end of the text ends the string, and so does an
// island end, which is held back for the next token.
int source_scanner::read_string(char16_t quote) {
  for (;;) {
    char16_t c = read();
    if (!c || c == quote) return tok_string;
    if (c == island_end) {
      push_back(c);
      return tok_string;
    }
    if (c == '\n') return tok_error;
    if (c == '\\') {
      c = read();
      if (!c) return tok_string;
      if (c == island_end) {
        push_back(c);
        return tok_string;
      }
      switch (c) {
        case 'b': c = 8; break;
        case 'f': c = 12; break;
        case 'n': c = 10; break;
        case 'r': c = 13; break;
        case 't': c = 9; break;
        default: break;  // a backslash, a quote, a line feed or any other stands for itself
      }
    }
    text.push(c);
  }
}

// Comments are recognised only where a token starts: a slash inside a run belongs to the run.
int source_scanner::read_operators(char16_t first) {
  text.push(first);
  for (;;) {
    char16_t c = read();
    if (!is_operator_char(c)) {
      push_back(c);
      return tok_op;
    }
    text.push(c);
  }
}

int source_scanner::read_name(char16_t first) {
  bool hyphens = hyphenated || first == '#';
  text.push(first);
  for (;;) {
    char16_t c = read();
    if (c == '_' || c == '$' || (c == '-' && hyphens) || (c && is_alnum(char32_t(c)))) {
      text.push(c);
      continue;
    }
    push_back(c);
    return tok_name;
  }
}

// Digits with at most one point, an optional exponent (its letter, a sign, digits) and letters
// after it as the unit: "1em" is an exponent letter without digits followed by the unit "m".
int source_scanner::read_number(char16_t first) {
  text.push(first);
  char16_t c = read();
  if (first == '0' && (c == 'x' || c == 'X')) {
    text.push(c);
    for (c = read(); is_hex_digit(c); c = read()) text.push(c);
    push_back(c);
    return tok_number;
  }
  bool point = false;
  for (;; c = read()) {
    if (is_digit(char32_t(c))) {
      text.push(c);
    } else if (c == '.' && !point) {
      point = true;
      text.push(c);
    } else {
      break;
    }
  }
  if (c == 'e' || c == 'E') {
    text.push(c);
    c = read();
    if (c == '+' || c == '-') {
      text.push(c);
      c = read();
    }
    for (; is_digit(char32_t(c)); c = read()) text.push(c);
  }
  int k = tok_number;
  for (; c && is_alpha(char32_t(c)); c = read()) {
    text.push(c);
    k = tok_number_unit;
  }
  push_back(c);
  return k;
}

}  // namespace tool
