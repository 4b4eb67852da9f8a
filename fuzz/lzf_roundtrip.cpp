// Fuzz target: compress then decompress gives the input back; a tight output is never overrun.
#include <cstdint>
#include <cstring>
#include <vector>

#include "tool/lzf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const uint32_t n = uint32_t(size);
  std::vector<uint8_t> packed(n + n / 16 + 64);
  uint32_t z = tool::lzf_compress(data, n, packed.data(), uint32_t(packed.size()));
  if (z == 0 || z >= packed.size()) __builtin_trap();
  std::vector<uint8_t> back(n);
  if (tool::lzf_decompress(packed.data(), z, back.data(), n) != n) __builtin_trap();
  if (std::memcmp(back.data(), data, n) != 0) __builtin_trap();

  // With exactly the stream's size as room the compressor must refuse, writing inside it only.
  std::vector<uint8_t> tight(z);
  if (tool::lzf_compress(data, n, tight.data(), z) != 0) __builtin_trap();
  return 0;
}
