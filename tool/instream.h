// tool::instream<T>: an abstract source of characters read one at a time (0 at the end), carrying
// the URL of the text and the line being read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "tool/array.h"
#include "tool/string.h"

namespace tool {

// A set of ASCII characters (the stop characters of take_run).
class ascii_set {
 public:
  constexpr ascii_set(std::initializer_list<char> chars) {
    for (char c : chars) add((unsigned char)c);
  }
  constexpr bool has(unsigned c) const { return c < 128 && (bits_[c >> 6] >> (c & 63) & 1); }
  // This set with one more character.
  constexpr ascii_set plus(char c) const {
    ascii_set s = *this;
    s.add((unsigned char)c);
    return s;
  }

 private:
  constexpr void add(unsigned c) {
    if (c < 128) bits_[c >> 6] |= uint64_t(1) << (c & 63);
  }

  uint64_t bits_[2] = {0, 0};
};

template <typename T>
class instream {
 public:
  virtual ~instream() = default;
  // The next character, 0 at the end of the input.
  virtual T get() = 0;
  // Appends to `out` the code units ahead, exactly as get() would answer them, for as long as
  // they are neither NUL, CR, a C1 control (U+0080 to U+009F) nor in `stops`; answers how many. A
  // source that cannot look ahead cheaply answers 0 and its reader goes on with get().
  virtual size_t take_run(array<T>& /*out*/, const ascii_set& /*stops*/) { return 0; }

  string url;        // the URL of the text being read (messages, relative URLs)
  int32_t line = 1;  // current line number, 1 at the start
};

}  // namespace tool
