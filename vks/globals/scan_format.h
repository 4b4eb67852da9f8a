// The scanf engine of scripts: reads values from a stream's characters under a format and hands
// them to a sink, one value per stored conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vks/runtime/value.h"

namespace vks {

class VM;
class stream;

// Where scanned values go.
class scan_sink {
 public:
  virtual ~scan_sink() = default;
  virtual void add_string(const char16_t* chars, size_t n) = 0;
  virtual void add_float(double d) = 0;  // NaN and infinities included
  virtual void add_integer(int32_t i) = 0;
};

// Reads from the stream (through get char, one character pushed back between fields) under the
// format and answers the number of values stored. Scanning stops quietly at the first mismatch,
// at the end of the input before a conversion, or at a conversion letter it does not know.
int scan_format(stream* in, scan_sink& sink, const char16_t* format, size_t format_length);

// A new Array of the values scanned from the stream under a format String (an empty Array
// when the format is not a String).
value scan_stream(stream* in, VM* vm, value format);

}  // namespace vks
