// Streams: `tool::stream`, a byte input read one byte at a time, and `tool::stream_o<T>`, an
// output of items.
#pragma once

#include <cstddef>

namespace tool {

class stream {
 public:
  virtual ~stream() = default;
  // The next byte, or -1 at the end.
  virtual int get() = 0;
  // One character of UTF-8 input (sequences of 1 to 3 bytes): -1 at the end of the stream, '?'
  // for anything malformed.
  int get_utf8_char();
};

template <typename T>
class stream_o {
 public:
  virtual ~stream_o() = default;
  // Writes n items; false when they could not be written.
  virtual bool write(const T* items, size_t n) = 0;
  bool put(T item) { return write(&item, 1); }
};

}  // namespace tool
