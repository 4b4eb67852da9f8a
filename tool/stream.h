// Streams: `tool::stream`, a byte input read one byte at a time; `tool::stream_o<T>`, an output
// of items that the formatting engine can write to; `tool::mem_stream_o<T>`, which appends what
// it is given to an array.
#pragma once

#include <cstddef>
#include <new>

#include "tool/array.h"
#include "tool/format.h"

namespace tool {

class stream {
 public:
  virtual ~stream() = default;
  // The next byte, or -1 at the end.
  virtual int get() = 0;
  // One code point of UTF-8 input (sequences of 1 to 4 bytes): -1 at the end of the stream, '?'
  // for anything malformed, overlong or beyond U+10FFFF.
  int get_utf8_char();
};

template <typename T>
class stream_o : public format_sink<T> {
 public:
  // Writes n items; false when they could not be written.
  bool write(const T* items, size_t n) override = 0;
  bool put(T item) { return write(&item, 1); }
};

// Appends to the caller's array, which sees every write.
template <typename T>
class mem_stream_o : public stream_o<T> {
 public:
  explicit mem_stream_o(array<T>& target) : target_(&target) {}
  // False, with nothing written, when the array cannot grow.
  bool write(const T* items, size_t n) override {
    try {
      target_->append(items, n);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  array<T>& target() { return *target_; }

 private:
  array<T>* target_;
};

}  // namespace tool
