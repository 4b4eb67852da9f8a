// Hashing of container keys: the ELF hash of text, a fold of integers and pointers, or the key's
// own hash(). Keys that convert to a character slice (the string types) hash as text.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "tool/slice.h"

namespace tool {

// One step of the ELF hash: the character shifted in, the top four bits folded back.
constexpr uint32_t elf_step(uint32_t h, uint32_t c) {
  h = (h << 4) + c;
  uint32_t g = h & 0xF0000000u;
  if (g) h ^= g >> 24;
  return h & ~g;
}

// ELF hash over the characters up to the first NUL: 8-bit text adds each byte as a signed value,
// UTF-16 text each unit.
template <typename C>
constexpr uint32_t elf_hash(const C* p, size_t n) {
  uint32_t h = 0;
  for (size_t i = 0; i < n && p[i]; ++i) {
    uint32_t c;
    if constexpr (sizeof(C) == 1)
      c = uint32_t(int32_t(int8_t(p[i])));
    else
      c = uint32_t(p[i]);
    h = elf_step(h, c);
  }
  return h;
}
constexpr uint32_t elf_hash(chars s) { return elf_hash(s.start, s.length); }
constexpr uint32_t elf_hash(wchars s) { return elf_hash(s.start, s.length); }

template <typename K>
concept self_hashing = requires(const K& k) {
  { k.hash() } -> std::convertible_to<uint32_t>;
};

template <typename K>
concept text_container = requires(const K& k) {
  { k.data() } -> std::convertible_to<const typename K::value_type*>;
  { k.size() } -> std::convertible_to<size_t>;
} && (std::same_as<typename K::value_type, char> || std::same_as<typename K::value_type, char16_t>);

template <typename K>
constexpr uint32_t hash_key(const K& k) {
  if constexpr (self_hashing<K>) {
    return uint32_t(k.hash());
  } else if constexpr (std::is_convertible_v<const K&, chars>) {
    return elf_hash(chars(k));
  } else if constexpr (std::is_convertible_v<const K&, wchars>) {
    return elf_hash(wchars(k));
  } else if constexpr (text_container<K>) {
    return elf_hash(k.data(), k.size());
  } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
    uint64_t x = uint64_t(k);
    return uint32_t(x ^ (x >> 32));
  } else if constexpr (std::is_pointer_v<K>) {
    uint64_t x = uint64_t(reinterpret_cast<uintptr_t>(k));
    return uint32_t(x ^ (x >> 32)) ^ uint32_t(x >> 4);
  } else {
    static_assert(std::is_pointer_v<K>, "no hash for this key type: give it a hash() member");
    return 0;
  }
}

}  // namespace tool
