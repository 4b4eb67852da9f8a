// Unicode character properties from the engine's own tables: class tests (general categories,
// bidirectional classes and a few others), simple case mapping and the script group used for font
// fallback. Independent of the C library's locale and wide-character classes.
#pragma once

#include <cstdint>
#include <type_traits>

namespace tool {

// The 51 character classes. Classes 0-31 are the bits of a character's first mask, 32-50 the bits
// (number - 32) of its second.
enum class char_class : unsigned {
  mn = 0,        // nonspacing mark
  mc = 1,        // spacing mark
  me = 2,        // enclosing mark
  nd = 3,        // decimal digit
  nl = 4,        // letter number
  no = 5,        // other number
  zs = 6,        // space separator
  zl = 7,        // line separator
  zp = 8,        // paragraph separator
  cc = 9,        // control
  cf = 10,       // format
  supplementary = 11,  // every code point from U+10000 up
  co = 12,       // private use
  cn = 13,       // unassigned: holds no characters
  lu = 14,       // upper-case letter
  ll = 15,       // lower-case letter
  lt = 16,       // title-case letter
  lm = 17,       // modifier letter
  lo = 18,       // other letter
  pc = 19,       // connector punctuation
  pd = 20,       // dash
  ps = 21,       // opening punctuation
  pe = 22,       // closing punctuation
  po = 23,       // other punctuation
  sm = 24,       // math symbol
  sc = 25,       // currency symbol
  sk = 26,       // modifier symbol
  so = 27,       // other symbol
  bidi_l = 28,
  bidi_r = 29,
  bidi_en = 30,
  bidi_es = 31,
  bidi_et = 32,
  bidi_an = 33,
  bidi_cs = 34,
  bidi_b = 35,
  bidi_s = 36,
  bidi_ws = 37,
  bidi_on = 38,
  canonical_decomposition = 39,
  // 40-45 hold no characters
  assigned = 46,
  pi = 47,       // initial quotation
  pf = 48,       // final quotation
  bidi_al = 49,
  cased = 50,    // has a simple upper, lower or title case mapping
};

constexpr unsigned char_class_count = 51;

// The bit of a class 0-31 in a first mask.
constexpr uint32_t class_bit(char_class k) { return uint32_t(1) << (unsigned(k) & 31); }

// First-mask combinations that callers pass to char_class_test.
constexpr uint32_t uc_letter = 0x7C000;       // Lu Ll Lt Lm Lo
constexpr uint32_t uc_word = 0x7C008;         // letters and Nd
constexpr uint32_t uc_space_or_cn = 0x2040;   // Zs and Cn
constexpr uint32_t uc_separator = 0x1C0;      // Zs Zl Zp

// A character's two class masks: bit n of `lo` is class n (0-31), bit n of `hi` class n + 32.
struct char_table_rec {
  uint32_t lo = 0;
  uint32_t hi = 0;

  bool has(char_class k) const {
    unsigned n = unsigned(k);
    return n < 32 ? (lo >> n) & 1 : (hi >> (n - 32)) & 1;
  }
  bool operator==(const char_table_rec&) const = default;
};

// Both masks of a code point, from the class cache. Above U+10FFFF both are 0.
char_table_rec char_classes(char32_t c);

// True when the code point's first mask shares a bit with `mask`; false at once for mask 0.
bool char_class_test(char32_t c, uint32_t mask);

// Simple case mappings. A character without a mapping, a surrogate and any value above U+10FFFF
// come back unchanged; a UTF-16 unit never maps outside the basic plane.
char32_t to_lower(char32_t c);
char32_t to_upper(char32_t c);
char16_t to_lower(char16_t c);
char16_t to_upper(char16_t c);

namespace unicode_detail {
template <typename T>
constexpr bool in_code_range(T c) {
  if constexpr (std::is_signed_v<T>)
    if (c < 0) return false;
  return uint64_t(c) <= 0x10FFFF;
}
}  // namespace unicode_detail

// Code points held in wider integers (int, uint32_t, int64_t ...); values outside 0..U+10FFFF
// come back unchanged.
template <typename T>
  requires(std::is_integral_v<T> && sizeof(T) >= 4)
T to_lower(T c) {
  return unicode_detail::in_code_range(c) ? T(to_lower(char32_t(c))) : c;
}
template <typename T>
  requires(std::is_integral_v<T> && sizeof(T) >= 4)
T to_upper(T c) {
  return unicode_detail::in_code_range(c) ? T(to_upper(char32_t(c))) : c;
}

// Script group for font fallback: 1 Cyrillic, 2 Han and full-width forms, 3 kana, 4 Arabic,
// 5 Hebrew, 6 Hangul, 7 symbols and emoji, 0 any other character.
int char_script_class(char32_t c);

// Unicode White_Space: TAB to CR, U+0085 and the Zs, Zl, Zp separators (U+00A0 included).
bool is_space(char32_t c);
// Letters (Lu Ll Lt Lm Lo).
bool is_alpha(char32_t c);
// Decimal digits (Nd) of any script.
bool is_digit(char32_t c);
// Letters and decimal digits.
bool is_alnum(char32_t c);

}  // namespace tool
