// Little-endian words read from and appended to byte buffers (file formats, archive trailers).
#pragma once

#include <cstdint>
#include <vector>

namespace tool {

inline uint16_t le16_at(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t le32_at(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void put_le16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void put_le32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

}  // namespace tool
