// Decoding of HTML character references: numbers with the Windows-1252 remap of 128-159, and
// names found by one perfect-hash computation and one comparison.
#include "tool/html_entity.h"

#include <array>
#include <cstring>

namespace tool {

namespace {

using entity_detail::records;
using entity_detail::weights;

constexpr unsigned max_hash = 720;

unsigned weight(int position, char c) {
  return c >= '0' && c <= 'z' ? weights[position][c - '0'] : 0;
}

unsigned hash(const char* s, size_t n) {
  unsigned h = unsigned(n) + weight(0, s[0]) + weight(1, s[1]) + weight(4, s[n - 1]);
  if (n > 2) h += weight(2, s[2]);
  if (n > 4) h += weight(3, s[4]);
  return h;
}

// Slot of each hash value: record index + 1, or 0. Filled once; the generator guarantees that
// no two names share a value.
const std::array<uint16_t, max_hash + 1>& slots() {
  static const std::array<uint16_t, max_hash + 1> table = [] {
    std::array<uint16_t, max_hash + 1> t{};
    for (unsigned i = 0; i < 256; ++i) t[hash(records[i].name, strlen(records[i].name))] = uint16_t(i + 1);
    return t;
  }();
  return table;
}

// Windows-1252 characters of bytes 128-159; 0 where the code page has none.
constexpr uint16_t cp1252_high[32] = {
    0,      0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160,
    0x2039, 0x0152, 0,      0,      0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178};

int digit_value(char c, unsigned radix) {
  int d = c >= '0' && c <= '9'   ? c - '0'
          : c >= 'a' && c <= 'z' ? c - 'a' + 10
          : c >= 'A' && c <= 'Z' ? c - 'A' + 10
                                 : 99;
  return d < int(radix) ? d : -1;
}

}  // namespace

const html_entity* html_entity_lookup(const char* name, size_t length) {
  if (!name || length < 2 || length > 8) return nullptr;
  unsigned h = hash(name, length);
  if (h > max_hash) return nullptr;
  unsigned slot = slots()[h];
  if (!slot) return nullptr;
  const html_entity& e = records[slot - 1];
  if (strlen(e.name) != length || memcmp(e.name, name, length) != 0) return nullptr;
  return &e;
}

uint32_t html_entity_char(chars name) {
  if (name.length < 2) return '?';
  if (name[0] != '#') {
    const html_entity* e = html_entity_lookup(name.start, name.length);
    return e ? e->code : 0;
  }
  unsigned radix = 10;
  size_t i = 1;
  if (name[1] == 'x') {
    radix = 16;
    i = 2;
  }
  // Values past 32 bits saturate; they name no character.
  uint64_t v = 0;
  for (; i < name.length; ++i) {
    int d = digit_value(name[i], radix);
    if (d < 0) return 0;
    v = v * radix + unsigned(d);
    if (v > 0xFFFFFFFFu) v = 0xFFFFFFFFu;
  }
  uint32_t code = uint32_t(v);
  if (code >= 128 && code <= 159) return cp1252_high[code - 128];
  return code;
}

}  // namespace tool
