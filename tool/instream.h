// tool::instream<T>: an abstract source of characters read one at a time (0 at the end), carrying
// the URL of the text and the line being read.
#pragma once

#include <cstdint>

#include "tool/string.h"

namespace tool {

template <typename T>
class instream {
 public:
  virtual ~instream() = default;
  // The next character, 0 at the end of the input.
  virtual T get() = 0;

  string url;        // the URL of the text being read (messages, relative URLs)
  int32_t line = 1;  // current line number, 1 at the start
};

}  // namespace tool
