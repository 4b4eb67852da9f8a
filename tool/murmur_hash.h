// MurmurHash3, x86 32-bit variant: a fast, well-mixed hash of a byte sequence with a seed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tool {

uint32_t murmur3_32(const void* data, size_t length, uint32_t seed);

}  // namespace tool
