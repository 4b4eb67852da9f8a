// tool::slice<T>: a non-owning view {pointer to the first item, count}, the argument type of
// nearly every text and byte operation. An empty slice has a null pointer and count 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tool {

// The narrow-text number reader behind slice<char>::parse_float (float_scan.cpp); moves p and n
// past what it read.
float parse_float_chars(const char*& p, size_t& n, float def);

using byte = uint8_t;

template <typename T>
class array;

namespace detail {
// White space for trimming: ASCII for 8-bit text, Unicode White_Space for UTF-16.
constexpr bool is_space_unit(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
constexpr bool is_space_unit(char16_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0x85) return false;
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}
}  // namespace detail

template <typename T>
struct slice {
  const T* start = nullptr;
  size_t length = 0;

  constexpr slice() = default;
  constexpr slice(const T* p, size_t n) : start(n ? p : nullptr), length(p ? n : 0) {}
  // A NUL-terminated sequence; a null pointer gives the empty slice.
  constexpr slice(const T* z) : start(z), length(0) {
    if (!z) return;
    while (z[length]) ++length;
    if (!length) start = nullptr;
  }
  template <size_t N>
  constexpr slice(const T (&lit)[N]) : slice(static_cast<const T*>(lit)) {}

  constexpr size_t size() const { return length; }
  constexpr bool empty() const { return length == 0; }
  constexpr explicit operator bool() const { return length != 0; }
  constexpr const T* begin() const { return start; }
  constexpr const T* end() const { return start + length; }
  constexpr const T& operator[](size_t i) const { return start[i]; }
  constexpr const T& first() const { return start[0]; }
  constexpr const T& last() const { return start[length - 1]; }

  // Items compared from the end, after the lengths.
  constexpr bool operator==(const slice& o) const {
    if (length != o.length) return false;
    for (size_t i = length; i-- > 0;)
      if (!(start[i] == o.start[i])) return false;
    return true;
  }

  // Drops up to `front` items from the front and up to `back` items from the back.
  constexpr slice& advance(size_t front, size_t back = 0) {
    if (front > length) front = length;
    start += front;
    length -= front;
    if (back > length) back = length;
    length -= back;
    if (!length) start = nullptr;
    return *this;
  }

  // The part [from, from + n) clamped to the slice.
  constexpr slice sub(size_t from, size_t n = size_t(-1)) const {
    if (from >= length) return slice();
    if (n > length - from) n = length - from;
    return slice(start + from, n);
  }

  // ---- Number readers (number_text.cpp), for char and char16_t slices. Each consumes from the
  // front what it reads.
  bool parse_uint(uint32_t& v, unsigned radix = 10);
  bool parse_int(int32_t& v, unsigned radix = 10);
  int64_t parse_int64();
  double parse_double(double def = 0);
  bool to_double(double& v);

  // ---- Small text utilities of the URL, date and JSON code.

  // The part after the last occurrence of c; when c does not occur, the whole slice with
  // `whole_if_absent`, else the empty slice.
  constexpr slice after_last(T c, bool whole_if_absent = false) const {
    for (size_t i = length; i-- > 0;)
      if (start[i] == c) return slice(start + i + 1, length - i - 1);
    return whole_if_absent ? *this : slice();
  }

  // Sign, digits, fraction and exponent accumulated in single precision by the style-value
  // number scanner (float_scan.h); the default when there is no digit.
  float parse_float(float def = 0)
    requires std::is_same_v<T, char>
  {
    return parse_float_chars(start, length, def);
  }

  // Moves `index` by n code points (back for a negative n), a surrogate pair counting as one.
  // When the text ends first the index stops at its end or at 0 and the result is false.
  constexpr bool advance_codepoints(int64_t n, size_t& index) const
    requires std::is_same_v<T, char16_t>
  {
    auto high = [](T c) { return c >= 0xD800 && c <= 0xDBFF; };
    auto low = [](T c) { return c >= 0xDC00 && c <= 0xDFFF; };
    if (index > length) index = length;
    for (; n > 0; --n) {
      if (index == length) return false;
      index += high(start[index]) && index + 1 < length && low(start[index + 1]) ? 2 : 1;
    }
    for (; n < 0; ++n) {
      if (index == 0) return false;
      index -= low(start[index - 1]) && index >= 2 && high(start[index - 2]) ? 2 : 1;
    }
    return true;
  }

  // ---- Text operations: search, trim, copy, code points ----

  // Position of the first occurrence of `needle`; -1 when it is empty, longer than the slice or
  // absent.
  constexpr ptrdiff_t index_of(slice needle) const {
    if (!needle.length || needle.length > length) return -1;
    for (size_t i = 0, last = length - needle.length; i <= last; ++i)
      if (start[i] == needle.start[0] && slice(start + i, needle.length) == needle) return ptrdiff_t(i);
    return -1;
  }
  constexpr ptrdiff_t index_of(T c) const {
    for (size_t i = 0; i < length; ++i)
      if (start[i] == c) return ptrdiff_t(i);
    return -1;
  }
  constexpr ptrdiff_t last_index_of(T c) const {
    for (size_t i = length; i-- > 0;)
      if (start[i] == c) return ptrdiff_t(i);
    return -1;
  }

  constexpr bool starts_with(slice prefix) const { return prefix.length <= length && sub(0, prefix.length) == prefix; }
  // An empty suffix always matches.
  constexpr bool ends_with(slice suffix) const {
    return suffix.length <= length && slice(start + (length - suffix.length), suffix.length) == suffix;
  }

  // Without leading and trailing white space (ASCII for 8-bit text, Unicode White_Space for
  // UTF-16).
  constexpr slice trim() const
    requires std::is_same_v<T, char> || std::is_same_v<T, char16_t>
  {
    size_t b = 0, e = length;
    while (b < e && detail::is_space_unit(start[b])) ++b;
    while (e > b && detail::is_space_unit(start[e - 1])) --e;
    return slice(start + b, e - b);
  }

  // Copies min(length, src.length) items of `src` into the memory this slice views (which must be
  // writable); overlapping ranges are handled. Returns the part of this slice not written.
  slice copy_from(slice src) const
    requires std::is_trivially_copyable_v<T>
  {
    size_t n = src.length < length ? src.length : length;
    if (n) std::memmove(const_cast<T*>(start), src.start, n * sizeof(T));
    return sub(n);
  }

  // Takes one code point off the front of UTF-16 text. A high surrogate followed by a low one
  // gives their code point; a lone surrogate is returned as it stands; a high surrogate that ends
  // the slice gives 0 (and is consumed). An empty slice gives 0.
  constexpr uint32_t next_codepoint()
    requires std::is_same_v<T, char16_t>
  {
    if (!length) return 0;
    uint32_t u = start[0];
    if (u < 0xD800 || u > 0xDBFF) {
      advance(1);
      return u;
    }
    if (length == 1) {
      advance(1);
      return 0;
    }
    uint32_t lo = start[1];
    if (lo < 0xDC00 || lo > 0xDFFF) {
      advance(1);
      return u;
    }
    advance(2);
    return ((u - 0xD800) << 10) + (lo - 0xDC00) + 0x10000;
  }

  // UTF-16 text appended to `out` as UTF-8, after EF BB BF when `signature` is set (utf8.cpp).
  void to_utf8(array<byte>& out, bool signature = false) const;

  // ---- Wildcards and lines (wildcard.cpp), for char and char16_t slices ----

  // 0 when the whole slice matches the NUL-terminated wildcard pattern, -1 otherwise.
  int match(const T* pattern) const;
  bool like(const T* pattern) const { return match(pattern) >= 0; }

  // Takes the next line off the front into `line`: it ends before the first CR or LF; a CR LF
  // pair is one break. `had_break` tells whether a break was found. False when the slice is empty.
  bool next_line_raw(slice& line, bool& had_break) {
    if (!length) return false;
    size_t i = 0;
    while (i < length && start[i] != T('\r') && start[i] != T('\n')) ++i;
    line = slice(start, i);
    had_break = i < length;
    size_t skip = i;
    if (had_break) skip += (start[i] == T('\r') && i + 1 < length && start[i + 1] == T('\n')) ? 2 : 1;
    advance(skip);
    return true;
  }
  bool next_line(slice& line) {
    bool had_break;
    return next_line_raw(line, had_break);
  }
};

template <> bool slice<char>::parse_uint(uint32_t&, unsigned);
template <> bool slice<char>::parse_int(int32_t&, unsigned);
template <> int64_t slice<char>::parse_int64();
template <> double slice<char>::parse_double(double);
template <> bool slice<char>::to_double(double&);
template <> bool slice<char16_t>::parse_uint(uint32_t&, unsigned);
template <> bool slice<char16_t>::parse_int(int32_t&, unsigned);
template <> int64_t slice<char16_t>::parse_int64();
template <> double slice<char16_t>::parse_double(double);
template <> bool slice<char16_t>::to_double(double&);
template <> int slice<char>::match(const char*) const;
template <> int slice<char16_t>::match(const char16_t*) const;

template <> void slice<char16_t>::to_utf8(array<byte>&, bool) const;

using wchars = slice<char16_t>;
using chars = slice<char>;
using bytes = slice<byte>;

}  // namespace tool
