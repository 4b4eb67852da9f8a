// tool::slice<T>: a non-owning view {pointer to the first item, count}, the argument type of
// nearly every text and byte operation. An empty slice has a null pointer and count 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tool {

using byte = uint8_t;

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

  // Without leading and trailing white space (the C locale's: space, \t \n \v \f \r).
  constexpr slice trim() const
    requires std::is_same_v<T, char>
  {
    auto blank = [](T c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t from = 0, to = length;
    while (from < to && blank(start[from])) ++from;
    while (to > from && blank(start[to - 1])) --to;
    return slice(start + from, to - from);
  }

  // Sign, digits, fraction and exponent as parse_double reads them, rounded once to single
  // precision; the default when there is no digit.
  float parse_float(float def = 0)
    requires std::is_same_v<T, char>
  {
    return float(parse_double(def));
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

using wchars = slice<char16_t>;
using chars = slice<char>;
using bytes = slice<byte>;

}  // namespace tool
