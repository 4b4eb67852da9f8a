// MurmurHash3, x86 32-bit variant: a fast, well-mixed hash of a byte sequence with a seed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tool {

uint32_t murmur3_32(const void* data, size_t length, uint32_t seed);

// MurmurHash3's 32-bit finaliser: spreads every input bit over the whole word.
uint32_t fmix32(uint32_t h);

}  // namespace tool
