// pal::text::code_range: a range {first, last} of code points, and the ranges of a bitmap of
// characters (each word's lowest bit first) appended in order, merged with the range before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace pal::text {

using code_range = std::pair<uint32_t, uint32_t>;

template <typename Word>
void append_ranges(std::vector<code_range>& out, uint32_t first_code_point, const Word* words,
                   size_t count) {
  constexpr unsigned bits = sizeof(Word) * 8;
  for (size_t w = 0; w < count; ++w) {
    for (unsigned b = 0; words[w] && b < bits; ++b) {
      if (!((words[w] >> b) & 1)) continue;
      uint32_t ch = first_code_point + uint32_t(w * bits + b);
      if (!out.empty() && out.back().second + 1 == ch)
        out.back().second = ch;
      else
        out.emplace_back(ch, ch);
    }
  }
}

}  // namespace pal::text
