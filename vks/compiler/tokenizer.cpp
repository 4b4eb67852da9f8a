// The tokenizer: reads a script stream line by line into the line buffer and cuts it into
// tokens — names and keywords, numbers with their units, strings, symbols and operators — and
// the raw texts of text blocks, stringizers and markup; syntax errors and warnings with the line.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "tool/html_entity.h"
#include "tool/unicode.h"
#include "tool/units.h"
#include "vks/compiler/script_compiler.h"
#include "vks/runtime/stream.h"

namespace vks {

namespace {

constexpr int range_marker = 1;

bool is_digit_char(int c) { return c >= '0' && c <= '9'; }

void append_utf8(std::string& out, int c) {
  unsigned u = unsigned(c) & 0xFFFF;
  if (u < 0x80) {
    out += char(u);
  } else if (u < 0x800) {
    out += char(0xC0 | (u >> 6));
    out += char(0x80 | (u & 0x3F));
  } else {
    out += char(0xE0 | (u >> 12));
    out += char(0x80 | ((u >> 6) & 0x3F));
    out += char(0x80 | (u & 0x3F));
  }
}

std::u16string from_utf8(const std::string& s) {
  tool::wstring w(tool::chars(s.data(), s.size()));
  return std::u16string(w.c_str(), w.length());
}

// Text to double: the digits accumulated, scaled by ten to the exponent by binary powering of
// the value itself (a factor of 10^512 and more overflows, so each step scales the value).
double decimal_value(const std::string& digits, int exponent) {
  double m = 0;
  for (char d : digits) m = m * 10 + (d - '0');
  if (m == 0) return 0;
  if (exponent > 1024) return INFINITY;
  if (exponent < -1021) return 0;
  bool negative = exponent < 0;
  unsigned e = unsigned(negative ? -exponent : exponent);
  double factor = 10;
  while (e) {
    if (e & 1) m = negative ? m / factor : m * factor;
    factor *= factor;
    e >>= 1;
  }
  return m;
}

int32_t truncate_to_int(double d) {
  if (!(d == d)) return 0;
  if (d >= 2147483647.0) return 2147483647;
  if (d <= -2147483648.0) return -2147483647 - 1;
  return int32_t(d);
}

}  // namespace

bool script_compiler::is_ident_char(char32_t c) {
  return c == '$' || c == '@' || c == '_' || tool::is_alnum(c);
}

// ---- Reading characters

void script_compiler::open_source(stream* s, int start_line) {
  src = s;
  line_buffer.clear();
  line_read = 0;
  line_changed = false;
  at_end = false;
  pushed_char = no_char;
  pushed_token = -1;
  error_line = 0;
  line_no = start_line - 1;
  line_start = s->position();
  int c = s->get_char();
  if (c == 0xFEFF) {
    line_start = s->position();
    c = s->get_char();
  }
  std::u16string first;
  if (c == '#') {
    int c2 = s->get_char();
    if (c2 == '!') {
      // The "#!" line is dropped; it still counts as the first line.
      for (c = s->get_char(); c >= 0 && c != '\n'; c = s->get_char()) {
      }
      if (c < 0) at_end = true;
      ++line_no;
      return;
    }
    first += u'#';
    if (c2 >= 0) first += char16_t(c2);
    else at_end = true;
  } else if (c >= 0) {
    first += char16_t(c);
  } else {
    at_end = true;
    return;
  }
  // The first line starts with what was read of it.
  line_buffer = first;
  if (!at_end && first.back() != u'\n') {
    for (c = s->get_char(); c >= 0; c = s->get_char()) {
      line_buffer += char16_t(c);
      if (c == '\n') break;
    }
    if (c < 0) at_end = true;
  }
  line_changed = true;
  ++line_no;
}

int script_compiler::next_char() {
  if (pushed_char != no_char) {
    int c = pushed_char;
    pushed_char = no_char;
    return c;
  }
  for (;;) {
    if (line_read < line_buffer.size()) return line_buffer[line_read++];
    if (at_end || !src) return -1;
    line_start = src->position();
    line_buffer.clear();
    line_read = 0;
    int c;
    for (c = src->get_char(); c >= 0; c = src->get_char()) {
      line_buffer += char16_t(c);
      if (c == '\n') break;
    }
    if (c < 0) at_end = true;
    if (line_buffer.empty()) return -1;
    line_changed = true;
    ++line_no;
  }
}

void script_compiler::push_char(int c) { pushed_char = c; }

// ---- Errors and warnings

void script_compiler::syntax_error(const char* format, ...) {
  char message[512];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  std::u16string shown = line_buffer;
  while (!shown.empty() && (shown.back() == u'\n' || shown.back() == u'\r')) shown.pop_back();
  std::string caret;
  int col = column();
  if (col > 0) caret.assign(size_t(col - 1), '_') += '^';
  vm->throw_error(4096, message, shown.c_str(), caret.c_str());
}

void script_compiler::warning(const char* message) {
  if (!vm->std_err) return;
  std::u16string name = src && src->name() ? std::u16string(src->name()) : std::u16string();
  std::u16string out = name + u"(" + from_utf8(std::to_string(line_no)) + u") : warning :" +
                       from_utf8(message) + u"\n";
  vm->std_err->put_chars(out.data(), out.size());
}

// ---- Tokens

// White space and comments before a token, in a loop: a run of comments costs no recursion.
int script_compiler::skip_space() {
  for (;;) {
    int c;
    do {
      c = next_char();
    } while (c > 0 && tool::is_space(char32_t(c)));
    if (c != '/') return c;
    int n = next_char();
    if (n == '*') {
      int prev = 0;
      for (n = next_char(); n >= 0 && !(prev == '*' && n == '/'); n = next_char()) prev = n;
    } else if (n == '/') {
      for (n = next_char(); n >= 0 && n != '\n'; n = next_char()) {
      }
    } else {
      push_char(n);
      return c;
    }
  }
}

int script_compiler::next_token(bool name_mode) {
  ident.clear();
  int c = skip_space();
  current_char = c;
  token_line = line_no;
  token_column = column();
  token_line_start = line_start;
  if (c <= 0) return tk_eof;

  auto one = [&](int code) {
    ident.clear();
    append_utf8(ident, c);
    return code;
  };
  auto follows = [&](int wanted) {
    int n = next_char();
    if (n == wanted) return true;
    push_char(n);
    return false;
  };

  switch (c) {
    case '/': {
      int n = next_char();
      if (n == '=') return tk_div_assign;
      if (n == '~') return tk_rcar;
      push_char(n);
      return one('/');
    }
    case '"':
    case '\'':
    case '`':
      read_string(c);
      return tk_string;
    case '#':
      return read_name(next_char(), true) ? tk_symbol : one('#');
    case '%':
      if (follows('=')) return tk_rem_assign;
      if (follows('~')) return tk_rcdr;
      if (follows('>')) return scan_text_block();
      return one('%');
    case '~':
      if (follows('%')) return tk_cdr;
      if (follows('/')) return tk_car;
      return one('~');
    case '!':
      if (follows('=')) return follows('=') ? tk_ne_strong : tk_ne;
      return one('!');
    case '&':
      if (follows('&')) return tk_and;
      if (follows('=')) return tk_and_assign;
      return one('&');
    case '|':
      if (follows('=')) return tk_or_assign;
      if (follows('|')) return tk_or;
      return one('|');
    case '^':
      return follows('=') ? tk_xor_assign : one('^');
    case '*':
      return follows('=') ? tk_mul_assign : one('*');
    case '+':
      if (follows('+')) return tk_inc;
      if (follows('=')) return tk_add_assign;
      return one('+');
    case '-': {
      if (follows('-')) return tk_dec;
      if (follows('=')) return tk_sub_assign;
      if (name_mode) {
        int n = next_char();
        if (is_digit_char(n)) return read_number(n, -1);
        push_char(n);
      }
      return one('-');
    }
    case '<':
      if (follows('/')) return tk_close_tag;
      if (follows('=')) return tk_le;
      if (follows('<')) {
        if (follows('<')) return follows('=') ? tk_ushl_assign : tk_ushl;
        return follows('=') ? tk_shl_assign : tk_shl;
      }
      return one('<');
    case '>':
      if (follows('=')) return tk_ge;
      if (follows('>')) {
        if (follows('>')) return follows('=') ? tk_ushr_assign : tk_ushr;
        return follows('=') ? tk_shr_assign : tk_shr;
      }
      return one('>');
    case '=':
      if (follows('=')) return follows('=') ? tk_eq_strong : tk_eq;
      if (follows('>')) return tk_arrow;
      return one('=');
    case '?':
      if (follows('.')) return tk_optional_dot;
      if (follows('?')) return tk_fallback;
      return one('?');
    case '.': {
      int n = next_char();
      if (is_digit_char(n)) {
        push_char(n);
        return read_number('.', 1);
      }
      if (n == '.') {
        if (follows('.')) {
          ident = "...";
          return tk_spread;
        }
        ident = "..";
        return tk_range;
      }
      push_char(n);
      return one('.');
    }
    case range_marker:
      if (follows('.')) {
        ident = "...";
        return tk_spread;
      }
      ident = "..";
      return tk_range;
    default:
      break;
  }
  if (is_digit_char(c)) return read_number(c, 1);
  if (is_ident_char(char32_t(c))) {
    if (name_mode) {
      read_name(c, false);
      return tk_symbol;
    }
    return read_identifier(c);
  }
  return one(c);
}

int script_compiler::read_identifier(int c) {
  int count = 0;
  for (; c >= 0 && is_ident_char(char32_t(c)); c = next_char()) {
    if (++count > max_identifier) syntax_error("identifier too long");
    append_utf8(ident, c);
  }
  push_char(c);
  int code = keyword_code(ident.data(), ident.size());
  if (!code) return tk_identifier;
  if (code != tk_event) return code;
  // "event" is a keyword only before a quoted name, a name or "~".
  int n;
  do {
    n = next_char();
  } while (n > 0 && tool::is_space(char32_t(n)));
  push_char(n);
  return n == '"' || n == '~' || (n > 0 && is_ident_char(char32_t(n))) ? tk_event
                                                                       : tk_identifier;
}

// A name with hyphens (a symbol after "#", or any name in name mode); false when empty.
bool script_compiler::read_name(int c, bool symbol) {
  int count = 0;
  for (; c >= 0 && (c == '-' || is_ident_char(char32_t(c))); c = next_char()) {
    if (++count > max_identifier) syntax_error("identifier is too long");
    append_utf8(ident, c);
  }
  push_char(c);
  (void)symbol;
  return count > 0;
}

int script_compiler::read_number(int c, int sign) {
  if (c == '0') {
    int n = next_char();
    int base = n == 'x' || n == 'X' ? 16 : n == 'o' || n == 'O' ? 8 : n == 'b' || n == 'B' ? 2 : 0;
    if (base) return read_radix(base, sign);
    push_char(n);
  }
  std::string digits;
  int fraction = 0;
  bool is_float = false, range = false;
  if (c != '.') {
    for (; is_digit_char(c); c = next_char()) digits += char(c);
  }
  if (c == '.') {
    int n = next_char();
    if (n == '.') {
      range = true;
      c = range_marker;
    } else {
      is_float = true;
      for (c = n; is_digit_char(c); c = next_char()) {
        digits += char(c);
        ++fraction;
      }
    }
  }
  int exponent = 0;
  // An exponent needs its digits: "1em" and "2ex" are lengths, "1e3" and "1e+3" are floats.
  if (!range && (c == 'e' || c == 'E') && pushed_char == no_char) {
    size_t at = line_read;
    char16_t n1 = at < line_buffer.size() ? line_buffer[at] : 0;
    char16_t n2 = at + 1 < line_buffer.size() ? line_buffer[at + 1] : 0;
    bool sign_first = (n1 == '+' || n1 == '-') && is_digit_char(n2);
    if (is_digit_char(n1) || sign_first) {
      is_float = true;
      int esign = 1;
      c = next_char();
      if (sign_first) {
        esign = c == '-' ? -1 : 1;
        c = next_char();
      }
      int e = 0;
      for (; is_digit_char(c); c = next_char()) e = e < 100000 ? e * 10 + (c - '0') : e;
      exponent = esign * e;
    }
  }
  ident = digits;
  double d = 0;
  size_t lead = 0;
  while (lead + 1 < digits.size() && digits[lead] == '0') ++lead;
  size_t width = digits.size() - lead;
  if (is_float || width > 10 || (width == 10 && digits.compare(lead, 10, "4294967295") > 0)) {
    d = decimal_value(digits, exponent - fraction) * sign;
    token_value = tool::value(d);
    is_float = true;
  } else {
    uint32_t u = 0;
    for (char ch : digits) u = u * 10 + uint32_t(ch - '0');
    u *= uint32_t(sign);
    token_value = tool::value(int32_t(u));
    d = double(int32_t(u));
  }
  if (range) {
    push_char(range_marker);
    return is_float ? tk_float : tk_integer;
  }
  return read_unit(c, d, is_float ? tk_float : tk_integer);
}

int script_compiler::read_radix(int base, int sign) {
  uint32_t u = 0;
  ident = "0";
  int c;
  for (c = next_char();; c = next_char()) {
    int up = c >= 'a' && c <= 'z' ? c - 32 : c;
    int digit = up >= '0' && up <= '9' ? up - '0' : up >= 'A' && up <= 'F' ? up - 'A' + 10 : 99;
    if (digit >= base) break;
    u = u * uint32_t(base) + uint32_t(digit);
    ident += char(up);
  }
  u *= uint32_t(sign);
  token_value = tool::value(int32_t(u));
  return read_unit(c, double(int32_t(u)), tk_integer);
}

// Up to 10 letters after a number are its unit; the first letter chooses it.
int script_compiler::read_unit(int c, double number, int plain) {
  std::u16string suffix;
  for (; c > 0 && suffix.size() < 10 && tool::is_alpha(char32_t(c)); c = next_char())
    suffix += char16_t(c);
  push_char(c);
  if (suffix.empty()) return plain;
  auto at = [&](size_t i) { return i < suffix.size() ? suffix[i] : u'\0'; };
  auto starts = [&](const char16_t* p) {
    for (size_t i = 0; p[i]; ++i)
      if (at(i) != p[i]) return false;
    return true;
  };
  int unit = -1;
  switch (suffix[0]) {
    case 'e': unit = starts(u"em") ? int(tool::unit_em) : starts(u"ex") ? int(tool::unit_ex) : -1; break;
    case 'p':
      unit = starts(u"pr")   ? int(tool::unit_percent)
             : starts(u"px") ? int(tool::unit_px)
             : starts(u"pt") ? int(tool::unit_pt)
             : starts(u"pc") ? int(tool::unit_pc)
                             : -1;
      break;
    case 'f': unit = starts(u"fx") ? int(tool::unit_star) : -1; break;
    case 'i': unit = starts(u"in") ? int(tool::unit_in) : -1; break;
    case 'c': unit = starts(u"cm") ? int(tool::unit_cm) : -1; break;
    case 'm':
      if (starts(u"ms")) {
        token_value = tool::value::make_duration(number / 1000, tool::duration_ms);
        return tk_duration;
      }
      unit = starts(u"mm") ? int(tool::unit_mm) : -1;
      break;
    case 'd':
      if (starts(u"deg")) {
        token_value = tool::value::make_angle(number / 57.2957795, tool::angle_deg);
        return tk_angle;
      }
      unit = starts(u"dip") ? int(tool::unit_dip) : -1;
      break;
    case 'v':
      unit = starts(u"vw")     ? int(tool::unit_vw)
             : starts(u"vh")   ? int(tool::unit_vh)
             : starts(u"vmin") ? int(tool::unit_vmin)
             : starts(u"vmax") ? int(tool::unit_vmax)
                               : -1;
      break;
    case 's':
      token_value = tool::value::make_duration(number, tool::duration_s);
      return tk_duration;
    case 'r':
      if (starts(u"rad")) {
        token_value = tool::value::make_angle(number, tool::angle_rad);
        return tk_angle;
      }
      break;
    case 'g':
      if (starts(u"grad")) {
        token_value = tool::value::make_angle(number * 0.015707963, tool::angle_grad);
        return tk_angle;
      }
      break;
    case 't':
      if (starts(u"turn")) {
        token_value = tool::value::make_angle(number * 360 / 57.2957795, tool::angle_turn);
        return tk_angle;
      }
      break;
    default: break;
  }
  if (unit < 0) {
    tool::string s(tool::wchars(suffix.data(), suffix.size()));
    syntax_error("unrecognized unit <%s>", s.c_str());
  }
  token_value = tool::value::make_length(truncate_to_int(number * 1000), uint32_t(unit));
  return tk_length;
}

// One escape after a backslash; -1 for a backslash at the end of the input.
int script_compiler::read_escape() {
  int c = next_char();
  auto digits = [&](int base, int max, int first) {
    int v = 0;
    for (int n = 0, d = first; n < max; ++n) {
      if (n) d = next_char();
      int x = d >= '0' && d <= '9' ? d - '0'
              : (d | 32) >= 'a' && (d | 32) <= 'f' && base == 16 ? (d | 32) - 'a' + 10
                                                                 : 99;
      if (x >= base) {
        push_char(d);
        return v;
      }
      v = v * base + x;
    }
    return v;
  };
  switch (c) {
    case -1: return -1;
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'x': return digits(16, 2, next_char());
    case 'u': return digits(16, 4, next_char());
    default:
      if (c >= '0' && c <= '7') return digits(8, 3, c) & 0xFFFF;
      return c;
  }
}

void script_compiler::read_string(int quote) {
  text.clear();
  for (int c = next_char(); c >= 0 && c != quote; c = next_char()) {
    if (c == '\\') {
      c = read_escape();
      if (c < 0) {
        text += u'\\';
        break;
      }
    }
    text += char16_t(c);
  }
}

// ---- Raw texts

int script_compiler::scan_text_block() {
  text.clear();
  int c = next_char();
  while (c == '\r' || c == '\n') c = next_char();
  for (; c >= 0; c = next_char()) {
    if (c == '<') {
      int n = next_char();
      if (n == '%') break;
      text += u'<';
      if (n < 0) break;
      c = n;
    }
    if (c == '\\') {
      c = read_escape();
      if (c < 0) {
        text += u'\\';
        break;
      }
    }
    text += char16_t(c);
  }
  return tk_text_block;
}

int script_compiler::scan_stringizer_text(int& open) {
  text.clear();
  for (int c = next_char();; c = next_char()) {
    if (c < 0) syntax_error("end of file in stringizer expression");
    if (c == '{') return '{';
    if (c == '(') ++open;
    if (c == ')' && --open == 0) return ')';
    text += char16_t(c);
  }
}

bool script_compiler::scan_stringizer_call() {
  text.clear();
  int c = next_char();
  while (c > 0 && tool::is_space(char32_t(c))) c = next_char();
  if (c != '(') return false;
  int open = 1;
  for (c = next_char();; c = next_char()) {
    if (c < 0) syntax_error("end of file in stringizer expression");
    if (c == '(') ++open;
    if (c == ')' && --open == 0) return true;
    text += char16_t(c);
  }
}

int script_compiler::scan_markup_text() {
  std::u16string raw;
  int c;
  for (c = next_char(); c != '{' && c != '<'; c = next_char()) {
    if (c < 0) syntax_error("end of file in SSX expression");
    raw += char16_t(c);
  }
  push_char(c);
  text.clear();
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      text += raw[i];
      continue;
    }
    size_t end = raw.find(u';', i + 1);
    size_t stop = end == std::u16string::npos ? raw.size() : end;
    std::string name;
    for (size_t k = i + 1; k < stop; ++k) append_utf8(name, raw[k]);
    uint32_t ch = tool::html_entity_char(tool::chars(name.data(), name.size()));
    if (!ch) {
      text += raw[i];
      continue;
    }
    if (ch > 0xFFFF) {
      text += char16_t(0xD800 + ((ch - 0x10000) >> 10));
      text += char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF));
    } else {
      text += char16_t(ch);
    }
    i = end == std::u16string::npos ? raw.size() : end;
  }
  return c;
}

}  // namespace vks
