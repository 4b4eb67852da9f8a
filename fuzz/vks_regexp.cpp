// Fuzz target: a pattern, its flags and a text from the input, compiled and searched under
// tightened match limits: one search, a search-all, a global replace loop and the template
// expansion of the pattern text. Input: a flags digit ('0'-'7': 1 ignore case, 2 multiline,
// 4 global), the pattern, a U+0001 and the text, UTF-8 (a byte that starts no valid sequence is
// read as that code). Compile errors, no match and the limits are outcomes; a crash, a hang,
// undefined behaviour or a recorded range outside the text is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vks/regexp/regexp_state.h"

namespace {

std::u16string decode(const uint8_t* p, const uint8_t* end) {
  std::u16string out;
  while (p < end) {
    uint32_t c = *p;
    int extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    if (extra && end - p > extra) {
      uint32_t v = c & (0x3F >> extra);
      bool ok = true;
      for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) ok = false;
        v = (v << 6) | (p[i] & 0x3F);
      }
      if (ok && v <= 0x10FFFF) {
        c = v;
        p += extra;
      }
    }
    ++p;
    if (c >= 0x10000) {
      out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
  }
  return out;
}

void check(bool ok) {
  if (!ok) std::abort();
}

void check_ranges(const vks::regexp_state& s) {
  for (const vks::re_range& r : s.ranges) check(r.start <= r.end && r.end <= s.input.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int flags = data[0] & 7;
  std::u16string all = decode(data + 1, data + size);
  size_t cut = all.find(u'\x01');
  std::u16string pattern = all.substr(0, cut);
  std::u16string subject = cut == std::u16string::npos ? std::u16string() : all.substr(cut + 1);

  vks::regexp_state s;
  s.limits.steps = 200'000;  // the same bounds, tightened so that each input stays quick
  s.limits.states = 20'000;
  if (!s.compile(pattern, flags & 1, flags & 4, flags & 2)) {
    check(!s.error.empty() && !s.program);
    return 0;
  }
  if (s.exec(subject)) {
    check(s.ranges.size() == size_t(s.program->group_count));
    check(s.ranges[0].start >= s.start);
  }
  check_ranges(s);
  s.expand_template(pattern);

  // The global replace loop of the String method: positions only move forward.
  s.input.clear();
  uint32_t done = 0;
  for (bool found = s.exec(subject); found && !s.limit_hit; found = s.exec(s.input)) {
    check(s.range_start(0) >= done);
    done = s.range_end(0);
    s.last_index = done == s.range_start(0) ? done + 1 : done;
    if (!s.global) break;
  }

  if (s.exec_all(subject)) {
    check_ranges(s);
    for (size_t i = 1; i < s.ranges.size(); ++i) check(s.ranges[i].start >= s.ranges[i - 1].end);
  }
  return 0;
}
