// tool::xjson::lexer: the tokenizer of the extended JSON text form and of value paths such as
// a.b[2]["c"]. It reads UTF-16 text and never looks past its end.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "tool/array.h"
#include "tool/slice.h"

namespace tool::xjson {

// Token kinds beyond the one-character tokens (which are their character codes, below 256).
enum token_kind : int {
  token_end = 0,
  token_number = 256,    // text: its characters (sign, digits, point, exponent, or 0x and hex)
  token_currency = 257,  // a number with '$' in place of the point
  token_date = 258,      // text: the characters after "0d"
  token_color = 259,     // text: the hexadecimal digits after '#'
  token_string = 260,    // text: the characters, escapes resolved
  token_name = 261,
  // Results of path_step.
  step_key = 262,
  step_index = 263,
  step_malformed = 264,
  // A character from U+0100 up that is no token of its own: its code would read as a kind above.
  // text: the character.
  token_wide_char = 265,
};

// A decimal number token read as it was scanned: its digits as an integer (which wraps, so it
// stands for the number only up to 19 digits), the count of all digits, and the power of ten that
// scales the mantissa.
struct decimal_parts {
  uint64_t mantissa;
  int digits;    // integer and fraction digits
  int exp10;     // minus the fraction digits, plus the exponent (capped at 9999 and above)
  bool negative;
  bool whole;    // no point and no exponent
};

// Whether the n units at a and at b are the same. Texts compared here are short (keys): four units
// at a time, the last group overlapping the one before it, so nothing past either end is read.
inline bool same_units(const char16_t* a, const char16_t* b, size_t n) {
  auto word = [](const char16_t* at) {
    uint64_t w;
    __builtin_memcpy(&w, at, sizeof w);
    return w;
  };
  auto half = [](const char16_t* at) {
    uint32_t w;
    __builtin_memcpy(&w, at, sizeof w);
    return w;
  };
  if (n >= 4) {
    for (size_t i = 0; i + 4 < n; i += 4)
      if (word(a + i) != word(b + i)) return false;
    return word(a + n - 4) == word(b + n - 4);
  }
  if (n >= 2) return half(a) == half(b) && half(a + n - 2) == half(b + n - 2);
  return n == 0 || *a == *b;
}

#ifdef __SSE2__
// Two bits per unit of x, set where the unit is the quote or a backslash (q and bs hold them in
// every lane).
inline int quote_or_escape_mask(__m128i x, __m128i q, __m128i bs) {
  return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(x, q), _mm_cmpeq_epi16(x, bs)));
}
#endif

// The first of [p, end) that is `quote` or a backslash, or end.
inline const char16_t* find_quote_or_escape(const char16_t* p, const char16_t* end,
                                            char16_t quote) {
#ifdef __SSE2__
  const __m128i q = _mm_set1_epi16(short(quote));
  const __m128i bs = _mm_set1_epi16('\\');
  for (; end - p >= 8; p += 8) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int mask = quote_or_escape_mask(x, q, bs);
    if (mask) return p + __builtin_ctz(unsigned(mask)) / 2;
  }
#endif
  while (p < end && *p != quote && *p != '\\') ++p;
  return p;
}

// Adds the digits from p on to the mantissa m (which wraps past 19 digits); answers where they
// end. Four at a time with one test of the text's end while four characters are left.
inline const char16_t* add_digits(const char16_t* p, const char16_t* end, uint64_t& m) {
  unsigned d;
  for (; end - p >= 4; p += 4) {
    if ((d = unsigned(p[0]) - '0') > 9) return p;
    m = m * 10 + d;
    if ((d = unsigned(p[1]) - '0') > 9) return p + 1;
    m = m * 10 + d;
    if ((d = unsigned(p[2]) - '0') > 9) return p + 2;
    m = m * 10 + d;
    if ((d = unsigned(p[3]) - '0') > 9) return p + 3;
    m = m * 10 + d;
  }
  for (; p < end && (d = unsigned(*p) - '0') <= 9; ++p) m = m * 10 + d;
  return p;
}

// The digits, fraction and exponent of a decimal number from p (after its sign) on, into n's
// mantissa, digits, exp10 and whole: answers where they end, with the '.' or '$' that followed the
// integer digits in `separator` (0 for none).
inline const char16_t* scan_decimal(const char16_t* p, const char16_t* end, decimal_parts& n,
                                    char16_t& separator) {
  // The mantissa wraps past 19 digits: it is only read for fewer.
  const char16_t* from = p;
  uint64_t m = 0;
  p = add_digits(p, end, m);
  int digits = int(p - from), exp10 = 0;
  separator = 0;
  if (p < end && (*p == '.' || *p == '$')) {
    separator = *p++;
    const char16_t* fraction = p;
    p = add_digits(p, end, m);
    exp10 = -int(p - fraction);
    digits -= exp10;
  }
  bool whole = !separator;
  if (p < end && (*p == 'e' || *p == 'E')) {
    whole = false;
    ++p;
    bool exp_negative = false;
    if (end - p > 1 && (*p == '+' || *p == '-') && unsigned(p[1]) - '0' <= 9)
      exp_negative = *p++ == '-';
    int e = 0;
    unsigned d;
    for (; p < end && (d = unsigned(*p) - '0') <= 9; ++p)
      if (e < 10000) e = e * 10 + int(d);
    exp10 += exp_negative ? -e : e;
  }
  n.mantissa = m;
  n.digits = digits;
  n.exp10 = exp10;
  n.whole = whole;
  return p;
}

class lexer {
 public:
  explicit lexer(wchars text)
      : start_(text.start), end_(text.start + text.length), pos_(text.start) {}

  // The next token; 0 at the end of the text. Double-quoted strings and numbers, the commonest
  // tokens, are read without the general dispatch.
  int next_token() {
    if (!pushed_) {
      decimal_ = false;
      skip_space();
      if (pos_ < end_) {
        char16_t c = *pos_;
        if (c == '"') return read_quoted(u'"');
        if (unsigned(c) - '0' <= 9 || (c == '-' && end_ - pos_ > 1 && unsigned(pos_[1]) - '0' <= 9))
          return read_number();
        // Brackets and braces: '[' and '{' differ from each other in bit 5 only, as do ']' and '}'.
        if ((c | 0x20) == '{' || (c | 0x20) == '}') {
          ++pos_;
          text_ = wchars();
          return c;
        }
      }
    }
    return next_token_general();
  }
  // Skips white space, then takes the character c when it comes next: what next_token would
  // answer for these one-character tokens, without the dispatch.
  bool take(char16_t c) {
    skip_space();
    if (pos_ == end_ || *pos_ != c) return false;
    ++pos_;
    return true;
  }
  // Skips white space, then takes a double-quoted string whose characters are exactly `chars`
  // when it comes next. `chars` must hold no quote and no backslash, so that equal source text is
  // the whole string without escapes.
  bool take_quoted(wchars chars) {
    skip_space();
    size_t n = chars.length;
    if (size_t(end_ - pos_) < n + 2 || *pos_ != '"' || pos_[n + 1] != '"' ||
        !same_units(pos_ + 1, chars.start, n))
      return false;
    pos_ += n + 2;
    return true;
  }
  // The next character after white space, 0 at the end of the text: lets a caller that expects a
  // value choose how to read it.
  char16_t peek() {
    skip_space();
    return pos_ < end_ ? *pos_ : 0;
  }
  // After peek() answered a double quote: reads the string, answers its text.
  wchars read_string() {
    const char16_t* from = ++pos_;
    const char16_t* p = find_quote_or_escape(from, end_, u'"');
    if (p < end_ && *p == '"') {  // no escapes: the text stays in the source
      pos_ = p + 1;
      return wchars(from, size_t(p - from));
    }
    read_escaped(from, p, u'"');
    return text_;
  }
  // After peek() answered the first letter of `word`: takes the name when it is that word.
  template <size_t N>
  bool read_word(const char16_t (&word)[N]) {
    constexpr size_t n = N - 1;
    if (size_t(end_ - pos_) < n || !same_units(pos_, word, n) ||
        (size_t(end_ - pos_) > n && is_name_char(pos_[n])))
      return false;
    pos_ += n;
    return true;
  }
  // After peek() answered a digit or '-': reads a decimal number of the common shape (digits, a
  // point and digits, an exponent) into n and its text. Anything else (hexadecimal, dates,
  // currency, a '-' before no digit) is left unread, for next_token.
  bool read_decimal(decimal_parts& n, wchars& text);
  // The same, out of line: for callers where the code of the inline one would weigh more.
  bool read_decimal_outlined(decimal_parts& n, wchars& text);
  // Hands the token back, so that the next call to next_token answers it again with its text.
  // The shortcuts above are not for use while a token is handed back.
  void push_back(int token) { pushed_ = token; }
  // Where reading stands, to come back to with rewind: the next token is then read again.
  struct mark {
    const char16_t* pos;
    int line;
  };
  mark here() const { return {pos_, line_}; }
  void rewind(mark m) {
    pos_ = m.pos;
    line_ = m.line;
  }

  // The text of the token next_token answered last: valid until the next token is read. The
  // shortcuts (take, take_quoted, read_string, read_word, read_decimal) may leave it, and
  // token_decimal, stale.
  wchars token_text() const { return text_; }
  // For a decimal number token that next_token answered (not a hexadecimal one): its parts, read
  // in the same scan.
  const decimal_parts* token_decimal() const { return decimal_ ? &parts_ : nullptr; }

  // Where reading stands; the text's bounds.
  const char16_t* position() const { return pos_; }
  const char16_t* text_start() const { return start_; }
  const char16_t* text_end() const { return end_; }
  // Starts at 1 and counts the line feeds skipped as white space.
  int line() const { return line_; }

  // One step of a value path: 261 a bare name, 262 ".name" or ["string"], 263 [number] with the
  // number's characters, 264 a malformed step; any other token unchanged (0 at the end). The
  // text is valid until the next token is read.
  struct step {
    int kind;
    wchars text;
  };
  step path_step();

  // Whether a character continues a name.
  static bool is_name_char(char16_t c) {
    return unsigned((c | 0x20) - 'a') < 26 || unsigned(c - '0') <= 9 || c == '_' || c == '-';
  }
  // Whether a token can begin a value (after which a separator may be left out).
  static bool starts_value(int token) {
    return token == '[' || token == '{' || token == token_number || token == token_date ||
           token == token_color || token == token_string || token == token_name;
  }

 private:
  const char16_t* start_;
  const char16_t* end_;
  const char16_t* pos_;
  int line_ = 1;
  int pushed_ = 0;
  wchars text_;              // into the source, or into built_ when escapes had to be resolved
  decimal_parts parts_{};
  bool decimal_ = false;     // parts_ belongs to the current token
  array<char16_t> built_;

  void skip_space() {
    if (pos_ < end_ && *pos_ > ' ') return;  // the usual case: no space at all
    for (; pos_ < end_ && (*pos_ == ' ' || (*pos_ >= '\t' && *pos_ <= '\r')); ++pos_)
      if (*pos_ == '\n') ++line_;
  }
  int next_token_general();
  int read_quoted(char16_t quote);
  // The rest of a quoted string from `from`, with p at its first backslash (or the end).
  int read_escaped(const char16_t* from, const char16_t* p, char16_t quote);
  int read_parenthesised();
  int read_number();
  // Resolves the escape whose backslash is at pos_ and appends its character to built_.
  void read_escape();
  void set_text(const char16_t* from, const char16_t* to) { text_ = wchars(from, size_t(to - from)); }
  // Moves the source run [from, to) into built_ unless the text is already being built there.
  void start_building(const char16_t* from, const char16_t* to, bool& building);
};

inline bool lexer::read_decimal(decimal_parts& n, wchars& text) {
  const char16_t* p = pos_;
  n.negative = *p == '-';
  p += n.negative;
  if (p == end_ || unsigned(*p) - '0' > 9) return false;
  if (*p == '0' && end_ - p > 1 && ((p[1] | 0x20) == 'x' || (p[1] | 0x20) == 'd')) return false;
  char16_t separator;
  p = scan_decimal(p, end_, n, separator);
  if (separator == '$') return false;
  text = wchars(pos_, size_t(p - pos_));
  pos_ = p;
  return true;
}

}  // namespace tool::xjson
