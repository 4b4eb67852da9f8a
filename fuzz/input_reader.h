// The fuzz input read front to back: bytes, fixed-size numbers and short UTF-16 texts; past the
// end every read answers zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz_input {

struct reader {
  const uint8_t* p;
  size_t left;
  bool more() const { return left > 0; }
  uint8_t byte() {
    if (!left) return 0;
    --left;
    return *p++;
  }
  template <typename T>
  T number() {
    T v{};
    size_t n = left < sizeof v ? left : sizeof v;
    std::memcpy(&v, p, n);
    p += n, left -= n;
    return v;
  }
  // Up to 64 UTF-16 units taken from the input.
  std::vector<char16_t> text() {
    size_t n = byte() % 65;
    std::vector<char16_t> out;
    for (size_t i = 0; i < n && left; ++i) {
      uint32_t low = byte();
      uint32_t high = i % 5 == 4 ? byte() : 0;  // every fifth unit takes a high byte too
      out.push_back(char16_t(low | high << 8));
    }
    return out;
  }
};

}  // namespace fuzz_input
