// Class tests and case folding for sets: a range matches with ignore case when any code in it
// has the character's lower-case mapping. The codes mapping to each lower-case letter come from
// one table built on first use, so the test never scans a range.
#include "vks/regexp/re_case.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "tool/unicode.h"
#include "vks/regexp/re_program.h"

namespace vks {

namespace {

// {lower-case mapping, code} for every code whose mapping differs from itself, by mapping.
const std::vector<std::pair<uint32_t, uint32_t>>& preimages() {
  static const std::vector<std::pair<uint32_t, uint32_t>> table = [] {
    std::vector<std::pair<uint32_t, uint32_t>> t;
    for (char32_t c = 0; c < 0x20000; ++c) {  // no cased letters above
      char32_t l = tool::to_lower(c);
      if (l != c) t.push_back({uint32_t(l), uint32_t(c)});
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

}  // namespace

bool re_class_test(uint32_t cls, uint32_t c) {
  using tool::char_class;
  switch (cls) {
    case cls_digit: return tool::char_class_test(c, tool::class_bit(char_class::nd));
    case cls_not_digit: return !tool::char_class_test(c, tool::class_bit(char_class::nd));
    case cls_space: return tool::char_class_test(c, tool::class_bit(char_class::zs));
    case cls_not_space: return !tool::char_class_test(c, tool::class_bit(char_class::zs));
    case cls_word: return tool::char_class_test(c, tool::uc_word);
    case cls_not_word: return !tool::char_class_test(c, tool::uc_word);
    case cls_alpha: return tool::char_class_test(c, tool::uc_letter);
    case cls_not_alpha: return !tool::char_class_test(c, tool::uc_letter);
    default: return false;
  }
}

bool re_range_has_lower(uint32_t first, uint32_t last, uint32_t lower) {
  if (lower >= first && lower <= last && tool::to_lower(char32_t(lower)) == lower) return true;
  const auto& t = preimages();
  auto it = std::lower_bound(t.begin(), t.end(), std::make_pair(lower, uint32_t(0)));
  for (; it != t.end() && it->first == lower; ++it)
    if (it->second >= first && it->second <= last) return true;
  return false;
}

const std::vector<uint32_t>& re_non_ascii_with_ascii_lower() {
  static const std::vector<uint32_t> list = [] {
    std::vector<uint32_t> l;
    for (const auto& [lower, code] : preimages())
      if (lower < 128 && code >= 128) l.push_back(code);
    return l;
  }();
  return list;
}

bool re_has_non_ascii_preimage(uint32_t lower) {
  if (lower >= 128) return true;
  const auto& t = preimages();
  auto it = std::lower_bound(t.begin(), t.end(), std::make_pair(lower, uint32_t(0)));
  for (; it != t.end() && it->first == lower; ++it)
    if (it->second >= 128) return true;
  return false;
}

}  // namespace vks
