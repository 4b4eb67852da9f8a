// The printf-style formatting engine used for every format string of the system. It differs from
// the C library on purpose: g and G never use exponents, a null string prints "<NULL>", a NaN
// prints "#NAN", fractions round half up, %l reads 32 bits and %ll 64 (never pass a long).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace tool {

// A character target of the engine: a stream, a string under construction, a script stream.
template <typename C>
struct format_sink {
  virtual ~format_sink() = default;
  // Takes n characters; true when all were taken. Only taken characters are counted.
  virtual bool write(const C* p, size_t n) = 0;
};

// Formats into a sink; the number of characters the sink took.
uint64_t vformat(format_sink<char>& out, const char* format, va_list args);
uint64_t vformat(format_sink<char16_t>& out, const char16_t* format, va_list args);

// Formats into a buffer of `size` characters: stores what fits, NUL-terminates at
// min(count, size - 1) when size > 0, and returns the full count whether or not it fit.
uint64_t vformat_to(char* buffer, size_t size, const char* format, va_list args);
uint64_t vformat_to(char16_t* buffer, size_t size, const char16_t* format, va_list args);
template <typename C>
  requires std::is_same_v<C, char> || std::is_same_v<C, char16_t>
uint64_t format_to(std::type_identity_t<C>* buffer, size_t size, const C* format, ...) {
  va_list args;
  va_start(args, format);
  uint64_t n = vformat_to(buffer, size, format, args);
  va_end(args);
  return n;
}

}  // namespace tool
