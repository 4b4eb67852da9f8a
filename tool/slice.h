// tool::slice<T>: a non-owning view {pointer to the first item, count}, the argument type of
// nearly every text and byte operation. An empty slice has a null pointer and count 0.
#pragma once

#include <cstddef>
#include <cstdint>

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
