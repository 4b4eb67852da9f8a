// Case-blind hashing and comparison of UTF-16 text, unit by unit: the ELF hash over the
// lower-cased units, and equality of equal-length texts whose units lower to the same unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "tool/key_hash.h"
#include "tool/slice.h"
#include "tool/unicode.h"

namespace tool {

inline uint32_t nocase_hash(wchars s) {
  uint32_t h = 0;
  for (size_t i = 0; i < s.length && s.start[i]; ++i) h = elf_step(h, uint32_t(to_lower(s.start[i])));
  return h;
}

// Compared from the last unit backwards, as the exact comparison does.
inline bool nocase_equal(wchars a, wchars b) {
  if (a.length != b.length) return false;
  if (a.start == b.start) return true;
  for (size_t i = a.length; i-- > 0;)
    if (a.start[i] != b.start[i] && to_lower(a.start[i]) != to_lower(b.start[i])) return false;
  return true;
}

// The same comparison under the names the keyword tables use: two counted texts, and a counted
// text against a zero-terminated one (equal only when the terminator follows the last unit).
inline bool slice_equal_nocase(wchars a, wchars b) { return nocase_equal(a, b); }
inline bool wstr_equal_nocase(wchars a, const char16_t* z) { return z && nocase_equal(a, wchars(z)); }

namespace nocase_detail {
template <typename K>
wchars text_of(const K& k) {
  if constexpr (std::is_convertible_v<const K&, wchars>)
    return wchars(k);
  else
    return wchars(k.data(), k.size());
}
}  // namespace nocase_detail

}  // namespace tool
