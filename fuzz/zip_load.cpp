// Fuzz target: load arbitrary bytes as a zip archive into a cabinet.
#include <cstdint>

#include "tool/cabinet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::cabinet c;
  size_t n = c.load_zip(tool::array<tool::byte>(data, size), tool::chars("p/"));
  if (n != c.items.size()) __builtin_trap();
  return 0;
}
