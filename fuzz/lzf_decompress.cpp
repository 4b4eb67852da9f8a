// Fuzz target: decompress arbitrary bytes into outputs of several exact sizes.
#include <cerrno>
#include <cstdint>
#include <vector>

#include "tool/lzf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint32_t room : {0u, 1u, 7u, 64u, 4096u, 1u << 17}) {
    std::vector<uint8_t> out(room);
    errno = 0;
    uint32_t n = tool::lzf_decompress(data, uint32_t(size), out.data(), room);
    if (n > room) __builtin_trap();
    if (n == 0 && size && room && errno != E2BIG && errno != EINVAL) __builtin_trap();
  }
  return 0;
}
