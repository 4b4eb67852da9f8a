// The hashing steps of computed style records: the integer mix, the combining step that folds a
// field hash into a seed, and the hash and normalising equality of each kind of style field.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "html/css/color_value.h"
#include "html/css/length_value.h"
#include "tool/int_mix.h"
#include "tool/key_hash.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html::style_hash {

// The integer mix of a 32-bit word.
constexpr uint32_t mix(uint32_t k) { return tool::int_mix(k); }

// The combining step: the old seed enters only through the two shifts.
constexpr uint32_t fold(uint32_t seed, uint32_t h) { return (seed << 6) + (seed >> 2) + h + 0x9E3779B9u; }

inline uint32_t of_float(float f) { return mix(std::bit_cast<uint32_t>(f)); }
inline uint32_t of_pointer(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }
inline uint32_t of_length(const length_value& l) {
  uint32_t h = fold(fold(0, mix(l.units[0])), mix(uint32_t(uint64_t(l.numbers[0]))));
  for (int i = 1; i < 3; ++i)
    if (l.units[i]) h = fold(fold(h, mix(l.units[i])), mix(uint32_t(uint64_t(l.numbers[i]))));
  return h;
}
inline uint32_t of_color(const gool::color_v& c) { return uint32_t(c.word()); }
inline uint32_t of_text(const tool::string& s) { return tool::elf_hash(s.view()); }
inline uint32_t of_text(const tool::wstring& s) { return tool::elf_hash(s.view()); }

// Normalised equality of the field kinds.
constexpr int32_t norm_enum(int32_t v) { return v == int32_t(0x80000000u) || v == int32_t(0x80000001u) ? 0 : v; }
constexpr uint32_t norm_opacity(uint32_t v) { return v >= 0xFFFFFFFEu ? 255 : v; }
constexpr uint32_t norm_time(uint32_t v) { return v >= 0xFFFFFFFEu ? 0 : v; }
constexpr uint32_t norm_iterations(uint32_t v) { return v == 0 || v == 0xFFFFFFFEu ? 1 : v; }
inline bool float_equal(float a, float b) {
  if (std::bit_cast<uint32_t>(a) == 0x7F800000u) a = 0;
  if (std::bit_cast<uint32_t>(b) == 0x7F800000u) b = 0;
  return a == b;
}
// Unset equals only unset; set lengths whose first number is 0 are equal whatever their units;
// otherwise all three units and numbers.
inline bool length_equal(const length_value& a, const length_value& b) {
  if (!a.is_set() || !b.is_set()) return a.is_set() == b.is_set();
  uint32_t na = uint32_t(uint64_t(a.numbers[0])), nb = uint32_t(uint64_t(b.numbers[0]));
  if (na == 0 && nb == 0) return true;
  for (int i = 0; i < 3; ++i)
    if (a.units[i] != b.units[i] || uint32_t(uint64_t(a.numbers[i])) != uint32_t(uint64_t(b.numbers[i])))
      return false;
  return true;
}

}  // namespace html::style_hash
