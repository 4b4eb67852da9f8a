// The wildcard matcher, one template for UTF-16 and 8-bit text: a left-to-right scan with one
// remembered backtrack point at the last star.
#include "tool/wildcard.h"

#include "tool/unicode.h"

namespace tool {

namespace {

template <typename T>
using unit = std::make_unsigned_t<T>;

// Tests `c` against the set whose text starts after '['; `p` is left after the closing ']' (or
// at the pattern's end when the set is not closed). A set holds single characters, ranges a-z
// (empty when the end is below the start) and backslash-escaped characters; a leading '^'
// negates it, a '-' right after '[' or '[^' is literal and ']' ends it.
template <typename T>
bool in_set(const T*& p, unit<T> c) {
  bool negate = false;
  if (*p == '^') {
    negate = true;
    ++p;
  }
  bool found = false;
  while (*p && *p != ']') {
    unit<T> from;
    if (*p == '\\' && p[1]) {
      from = unit<T>(p[1]);
      p += 2;
    } else {
      from = unit<T>(*p++);
    }
    unit<T> to = from;
    if (*p == '-' && p[1] && p[1] != ']') {
      if (p[1] == '\\' && p[2]) {
        to = unit<T>(p[2]);
        p += 3;
      } else {
        to = unit<T>(p[1]);
        p += 2;
      }
    }
    if (to >= from && c >= from && c <= to) found = true;
  }
  if (*p == ']') ++p;
  return found != negate;
}

template <typename T>
int match_text(slice<T> text, const T* pattern) {
  const T* s = text.start;
  const T* end = text.start + text.length;
  const T* p = pattern;
  const T* star_p = nullptr;  // pattern after the last star
  const T* star_s = nullptr;  // text position that star was taken at

  for (;;) {
    if (s == end || *s == 0) {
      while (*p == '*') ++p;
      if (*p == '\\' && !p[1]) ++p;  // a lone trailing backslash escapes nothing
      return *p == 0 ? 0 : -1;
    }
    bool ok;
    switch (*p) {
      case '*':
        ++p;
        star_p = p;
        star_s = s;
        continue;
      case '?':
        ok = true;
        ++p;
        break;
      case '#':
        ok = is_digit(char32_t(unit<T>(*s)));
        ++p;
        break;
      case '[':
        if (p[1] == ']') {  // "[]" is no set: the '[' matches itself
          ok = *s == '[';
          ++p;
        } else {
          ++p;
          ok = in_set(p, unit<T>(*s));
        }
        break;
      case 0:
        ok = false;
        break;
      case '\\':
        if (!p[1]) {
          ok = false;
          break;
        }
        ++p;
        [[fallthrough]];
      default:
        ok = *p == *s;
        ++p;
        break;
    }
    if (ok) {
      ++s;
      continue;
    }
    // Mismatch: let the last star take one more character and retry after it.
    if (!star_p) return -1;
    s = ++star_s;
    p = star_p;
  }
}

}  // namespace

int match(wchars text, const char16_t* pattern) {
  return match_text(text, pattern ? pattern : u"");
}
int match(chars text, const char* pattern) { return match_text(text, pattern ? pattern : ""); }

template <>
int slice<char>::match(const char* pattern) const {
  return tool::match(*this, pattern);
}
template <>
int slice<char16_t>::match(const char16_t* pattern) const {
  return tool::match(*this, pattern);
}

}  // namespace tool
