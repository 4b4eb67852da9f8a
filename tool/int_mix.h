// The integer mix of a 32-bit word that record hashes (fonts, styles, shadow keys) fold their
// fields through: six shift-and-add steps that spread every input bit.
#pragma once

#include <cstdint>

namespace tool {

constexpr uint32_t int_mix(uint32_t x) {
  x += ~(x << 16);
  x ^= x >> 5;
  x *= 9;
  x ^= x >> 13;
  x += ~(x << 9);
  x ^= x >> 17;
  return x;
}

}  // namespace tool
