// Tokenizer of the extended JSON text form: strings with escapes, numbers, dates, colours, names,
// comments and value-path steps. Character classes are ASCII.
#include "tool/xjson_lexer.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace tool::xjson {

namespace {

inline bool is_space(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
inline bool is_digit(char16_t c) { return unsigned(c) - '0' <= 9; }
inline bool is_letter(char16_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline int hex_value(char16_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
inline bool is_date_char(char16_t c) {
  return is_digit(c) || c == '-' || c == '+' || c == 'T' || c == 'Z' || c == 't' || c == 'z' ||
         c == ':';
}

// Decodes the escape whose backslash is at p, writing its character to *out (and advancing out);
// answers the position after it. A backslash that ends the text gives nothing.
inline const char16_t* decode_escape(const char16_t* p, const char16_t* end, char16_t*& out) {
  // The character of each one-letter escape below 128: b f n r t stand for control characters,
  // every other one for itself.
  static constexpr auto simple = [] {
    struct table {
      char16_t c[128];
    } t{};
    for (int i = 0; i < 128; ++i) t.c[i] = char16_t(i);
    t.c['b'] = 8, t.c['f'] = 12, t.c['n'] = 10, t.c['r'] = 13, t.c['t'] = 9;
    return t;
  }();
  if (end - p < 2) return end;
  char16_t c = p[1];
  p += 2;
  if (c == 'u') {
    // Four hexadecimal digits that are not the last characters of the text.
    if (end - p > 4) {
      int a = hex_value(p[0]), b = hex_value(p[1]), x = hex_value(p[2]), d = hex_value(p[3]);
      if ((a | b | x | d) >= 0) {
        c = char16_t(a << 12 | b << 8 | x << 4 | d);
        p += 4;
      }
    }
  } else if (c < 128) {
    c = simple.c[c];
  }
  *out++ = c;
  return p;
}

}  // namespace


bool lexer::read_decimal_outlined(decimal_parts& n, wchars& text) { return read_decimal(n, text); }

void lexer::start_building(const char16_t* from, const char16_t* to, bool& building) {
  if (!building) {
    built_.size(0);
    building = true;
  }
  built_.append(from, size_t(to - from));
}

void lexer::read_escape() {
  char16_t c[1];
  char16_t* out = c;
  pos_ = decode_escape(pos_, end_, out);
  if (out != c) built_.push(c[0]);
}

int lexer::read_quoted(char16_t quote) {
  const char16_t* from = ++pos_;
  const char16_t* p = find_quote_or_escape(from, end_, quote);
  if (p < end_ && *p == quote) {  // no escapes: the text stays in the source
    set_text(from, p);
    pos_ = p + 1;
    return token_string;
  }
  return read_escaped(from, p, quote);
}

int lexer::read_escaped(const char16_t* from, const char16_t* p, char16_t quote) {
  // One pass that decodes into built_ as it finds the closing quote (an escaped character never
  // closes). The decoded text is never longer than the source; built_ keeps room for 8 units past
  // what is written, so that plain runs are copied in whole blocks, and grows when that runs out.
  built_.size(0);
  built_.reserve(size_t(p - from) + 32);
  char16_t* out = built_.head();
  char16_t* limit = out + built_.capacity() - 8;
  auto make_room = [&] {
    char16_t* written = built_.head() + built_.size();
    built_.append_moved(size_t(out - written));
    built_.reserve(2 * built_.capacity());
    out = built_.head() + built_.size();
    limit = built_.head() + built_.capacity() - 8;
  };
  if (p > from) std::memcpy(out, from, size_t(p - from) * sizeof(char16_t));
  out += p - from;
#ifdef __SSE2__
  const __m128i q = _mm_set1_epi16(short(quote));
  const __m128i bs = _mm_set1_epi16('\\');
#endif
  while (p < end_ && *p != quote) {  // p is at a backslash
    if (out > limit) make_room();
    p = decode_escape(p, end_, out);
    // The plain run up to the next backslash or the closing quote.
#ifdef __SSE2__
    for (; end_ - p >= 8; p += 8, out += 8) {
      if (out > limit) make_room();
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
      int mask = quote_or_escape_mask(x, q, bs);
      if (mask) {
        int k = __builtin_ctz(unsigned(mask)) / 2;
        p += k;
        out += k;
        goto run_done;
      }
    }
#endif
    for (; p < end_ && *p != quote && *p != '\\'; *out++ = *p++)
      if (out > limit) make_room();
#ifdef __SSE2__
  run_done:;
#endif
  }
  built_.append_moved(size_t(out - (built_.head() + built_.size())));
  text_ = built_.as_slice();
  pos_ = p < end_ ? p + 1 : end_;  // a missing closing quote ends the string at the end
  return token_string;
}

int lexer::read_parenthesised() {
  ++pos_;
  skip_space();
  if (pos_ == end_) return token_end;
  const char16_t* from = pos_;
  const char16_t* run = pos_;
  bool building = false;
  int depth = 1;
  while (pos_ < end_) {
    char16_t c = *pos_;
    if (c == '\\') {
      start_building(run, pos_, building);
      read_escape();
      run = pos_;
      continue;
    }
    if (c == '(') {
      ++depth;
    } else if (c == ')' && --depth == 0) {
      break;
    }
    ++pos_;
  }
  if (building) {
    built_.append(run, size_t(pos_ - run));
    text_ = built_.as_slice();
  } else {
    set_text(from, pos_);
  }
  if (pos_ < end_) ++pos_;
  while (text_.length && is_space(text_.last())) text_.advance(0, 1);
  return token_string;
}

int lexer::read_number() {
  const char16_t* from = pos_;
  const char16_t* p = pos_;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';  // the caller has seen a digit after it
  if (*p == '0' && end_ - p > 1 && (p[1] == 'x' || p[1] == 'X')) {
    p += 2;
    while (p < end_ && hex_value(*p) >= 0) ++p;
    pos_ = p;
    set_text(from, p);
    return token_number;
  }
  if (*p == '0' && end_ - p > 2 && (p[1] == 'd' || p[1] == 'D') && is_digit(p[2])) {
    p += 2;
    const char16_t* date = p;
    while (p < end_ && is_date_char(*p)) ++p;
    pos_ = p;
    set_text(date, p);
    return token_date;
  }
  // Digits, then '.' or '$' and more digits, then an exponent; the first 19 digits make the
  // mantissa, later ones are only counted.
  char16_t separator;
  p = scan_decimal(p, end_, parts_, separator);
  parts_.negative = negative;
  pos_ = p;
  set_text(from, p);
  if (separator == '$') return token_currency;
  decimal_ = true;
  return token_number;
}

int lexer::next_token_general() {
  if (pushed_) {
    int t = pushed_;
    pushed_ = 0;
    return t;
  }
  decimal_ = false;
  for (;;) {
    text_ = wchars();
    skip_space();
    if (pos_ == end_) return token_end;
    char16_t c = *pos_;
    if (c == '"') return read_quoted(c);
    if (is_digit(c)) return read_number();
    bool has_next = end_ - pos_ > 1;
    switch (c) {
      case '"':
      case '\'':
        return read_quoted(c);
      case '#': {
        const char16_t* from = ++pos_;
        while (pos_ < end_ && hex_value(*pos_) >= 0) ++pos_;
        set_text(from, pos_);
        return token_color;
      }
      case '%': case '&': case '*': case '.': case ';': case '=': case '?':
      case '[': case ']': case '^': case '{': case '}': case ')':
        ++pos_;
        return c;
      case '(':
        return read_parenthesised();
      case '+':
      case '-':
        if (has_next && is_digit(pos_[1])) return read_number();
        [[fallthrough]];
      case '/':
        if (has_next && pos_[1] == '/') {
          pos_ += 2;
          while (pos_ < end_ && *pos_ != '\n') ++pos_;
          if (pos_ < end_) ++pos_;
          continue;
        }
        if (has_next && pos_[1] == '*') {
          pos_ += 2;
          while (end_ - pos_ > 1 && !(pos_[0] == '*' && pos_[1] == '/')) ++pos_;
          pos_ = end_ - pos_ > 1 ? pos_ + 2 : end_;
          continue;
        }
        ++pos_;
        return c;
      default:
        break;
    }
    if (is_letter(c) || c == '_') {
      const char16_t* from = pos_++;
      while (pos_ < end_ && is_name_char(*pos_)) ++pos_;
      set_text(from, pos_);
      return token_name;
    }
    const char16_t* from = pos_++;
    if (c < 256) return c;
    set_text(from, pos_);
    return token_wide_char;
  }
}

lexer::step lexer::path_step() {
  int t = next_token();
  if (t == '.') {
    if (next_token() == token_name) return {step_key, text_};
    return {step_malformed, wchars()};
  }
  if (t == '[') {
    int inner = next_token();
    int kind = inner == token_number ? step_index : inner == token_string ? step_key : 0;
    if (!kind) return {step_malformed, wchars()};
    wchars held = text_;  // a ']' leaves the built text alone
    if (next_token() != ']') return {step_malformed, wchars()};
    text_ = held;
    return {kind, held};
  }
  return {t, text_};
}

}  // namespace tool::xjson
