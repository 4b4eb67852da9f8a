// html::css_istream: the scanner state over the UTF-16 text of a style sheet, a "style" attribute
// or a single value, with the selector tokenizer and the low-level readers the token readers of
// html::css_parser are built from. The text is not copied: its owner keeps it alive.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace html {

// Token codes beyond the single characters (codes below 256 are the character itself).
inline constexpr int css_end = 0;
inline constexpr int css_error = -1;
inline constexpr int css_space = 32;  // white-space run (selector tokenizer)
inline constexpr int css_name = 256;
inline constexpr int css_hash_name = 257;  // "#name" (selector tokenizer)
inline constexpr int css_pseudo_class = 258;  // ":name"
inline constexpr int css_pseudo_element = 259;  // "::name"
inline constexpr int css_class_name = 260;  // ".name"
inline constexpr int css_at_name = 261;  // "@name"
inline constexpr int css_string = 262;
inline constexpr int css_integer = 263;
inline constexpr int css_dimension = 264;  // number with a length unit, or "*" alone
inline constexpr int css_number = 265;  // number with a "." and no unit
inline constexpr int css_duration = 266;
inline constexpr int css_angle = 267;
inline constexpr int css_resolution = 268;
inline constexpr int css_includes = 269;  // "~="
inline constexpr int css_percent_match = 270;  // "%="
inline constexpr int css_dash_match = 271;  // "|="
inline constexpr int css_prefix_match = 272;  // "^="
inline constexpr int css_suffix_match = 273;  // "$="
inline constexpr int css_substring_match = 274;  // "*="
inline constexpr int css_exact_match = 275;  // "=="
inline constexpr int css_url = 276;
inline constexpr int css_calc = 277;
inline constexpr int css_function = 278;  // a name followed by "(": the position is after "("
inline constexpr int css_hex_color = 279;
inline constexpr int css_selector_fn = 280;
inline constexpr int css_important = 281;
inline constexpr int css_var = 282;

class css_istream {
 public:
  css_istream(tool::wchars text, const tool::string& source_url, int first_line);
  css_istream(const css_istream&) = delete;
  css_istream& operator=(const css_istream&) = delete;

  // Selectors: names, #id, .class, :pseudo, ::pseudo, attribute operators, combinators, digits.
  // With `words_only` names are letters only (the arguments of "2n+1", "odd", "even").
  int next_selector_token(bool skip_leading_space, bool words_only);

  // The text of the last token, valid until the next one; NUL follows its last character.
  tool::wchars token_text() const {
    return text.size() > 1 ? tool::wchars(text.head(), text.size() - 1) : tool::wchars();
  }

  // ---- Low-level readers: each answers whether it read its construct and leaves the position
  // after what it read.

  // Skips white space, counting line feeds; answers the character it stops on, 0 at the end.
  char16_t skip_space();
  // At "/": a line comment (to just after the next line feed, or the end) or a block comment
  // ending in "*/". An unterminated block comment is no comment and the position stays.
  bool skip_comment();
  // A name: flavour 1 also takes ".", flavour 2 "@" (also as its first character).
  bool scan_identifier(int flavour);
  // Name characters and escapes with no rule for the first; always succeeds.
  bool scan_name_chars();
  // Letters and escapes only.
  bool scan_letters();
  // The current character and the digits after it.
  bool scan_digits();
  // A string quoted with ' or ", its escapes decoded into the token text.
  bool scan_string();
  // At a backslash: the escaped character into `out`. A one-digit hex escape answers false but
  // still delivers its value and moves past it; a backslash at the end or before NUL answers
  // false and leaves the position.
  bool scan_escape(char16_t& out);

  tool::string url;  // of the text, for messages
  int line;          // line of the current position
  const char16_t* begin;
  const char16_t* end;
  const char16_t* cur;
  const char16_t* token_start;

 protected:
  bool at_end() const { return cur >= end; }
  size_t remaining() const { return size_t(end - cur); }
  // The character `ahead` places after the position, 0 beyond the end.
  char16_t peek(size_t ahead = 0) const { return ahead < remaining() ? cur[ahead] : 0; }

  void clear_text();
  void add_text(char16_t c);
  void add_text(tool::wchars s);
  bool text_is(tool::wchars s) const { return token_text() == s; }

  // Skips white space without counting line feeds (inside url() bodies).
  void skip_space_uncounted();

  // Flavour-dependent name reader; `bang` also admits "!" after the first character.
  bool read_name(int flavour, bool bang, bool letters_only);

 private:
  tool::array<char16_t> text;  // token text followed by NUL once anything was added
};

namespace css_chars {
bool is_space(char16_t c);
bool is_letter(char16_t c);
constexpr bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool is_hex(char16_t c) {
  return is_digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
}  // namespace css_chars

}  // namespace html
