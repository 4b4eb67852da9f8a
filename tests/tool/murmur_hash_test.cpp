// MurmurHash3 x86 32-bit against its published test vectors (every tail length, seeds).
#include "tool/murmur_hash.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Murmur3, PublishedVectors) {
  struct row { const char* data; size_t n; uint32_t seed, hash; };
  const row rows[] = {
      {"", 0, 0, 0},
      {"", 0, 1, 0x514E28B7},
      {"", 0, 0xFFFFFFFF, 0x81F16F39},
      {"\0\0\0\0", 4, 0, 0x2362F9DE},
      {"\xFF\xFF\xFF\xFF", 4, 0, 0x76293B50},
      {"\x21\x43\x65\x87", 4, 0, 0xF55B516B},
      {"\x21\x43\x65\x87", 4, 0x5082EDEE, 0x2362F9DE},
      {"a", 1, 0x9747B28C, 0x7FA09EA6},
      {"aa", 2, 0x9747B28C, 0x5D211726},
      {"aaa", 3, 0x9747B28C, 0x283E0130},
      {"aaaa", 4, 0x9747B28C, 0x5A97808A},
      {"abc", 3, 0x9747B28C, 0xC84A62DD},
      {"Hello, world!", 13, 0x9747B28C, 0x24884CBA},
      {"The quick brown fox jumps over the lazy dog", 43, 0x9747B28C, 0x2FA826CD},
  };
  for (const row& r : rows) EXPECT_EQ(tool::murmur3_32(r.data, r.n, r.seed), r.hash) << r.data;
}

}  // namespace
