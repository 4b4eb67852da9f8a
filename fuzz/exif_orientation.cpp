// Fuzz target: the JPEG orientation walk over any bytes; the answer is always 0-8.
#include <cstddef>
#include <cstdint>

#include "gool/exif_orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int o = gool::exif_orientation(tool::bytes(data, size));
  if (o < 0 || o > 8) __builtin_trap();
  return 0;
}
