// Identity of fonts: the hash over family (MurmurHash3, seed 37, UTF-16 bytes) and the mixed
// integer fields, combined in the golden-ratio fold from 17.
#include "gool/font.h"

#include <cstring>

#include "tool/int_mix.h"
#include "tool/murmur_hash.h"

namespace gool {

namespace {
uint32_t mix(uint32_t x) { return tool::int_mix(x); }
inline void fold(uint32_t& h, uint32_t v) { h = v + 0x9E3779B9u + (h << 6) + (h >> 2); }
}  // namespace

uint32_t font::hash() const {
  tool::wchars f = family_name;
  uint32_t size_bits;
  std::memcpy(&size_bits, &size, sizeof size_bits);
  uint32_t h = 17;
  fold(h, tool::murmur3_32(f.start, f.length * sizeof(char16_t), 37));
  fold(h, mix(uint32_t(weight)));
  fold(h, mix(italic ? 1u : 0u));
  fold(h, mix(size_bits));
  fold(h, mix(uint32_t(design_metrics)));
  return h;
}

bool font::same_identity(const font& o) const {
  tool::wchars a = family_name, b = o.family_name;
  if (a.length != b.length || weight != o.weight || (italic != 0) != (o.italic != 0) ||
      size != o.size || design_metrics != o.design_metrics)
    return false;
  for (size_t i = 0; i < a.length; ++i)
    if (a.start[i] != b.start[i]) return false;
  return true;
}

}  // namespace gool
