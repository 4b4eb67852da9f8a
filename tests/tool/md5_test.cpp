// MD5 digests against the RFC 1321 test suite.
#include "tool/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string hex_of(const tool::byte d[16]) { return tool::md5_hex(d).c_str(); }

TEST(Md5, Rfc1321Suite) {
  const std::pair<std::string, const char*> rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
       "0",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, expected] : rows) {
    tool::byte d[16];
    tool::md5(tool::bytes(reinterpret_cast<const tool::byte*>(text.data()), text.size()), d);
    EXPECT_EQ(hex_of(d), expected) << '"' << text << '"';
  }
}

TEST(Md5, HexIsLowerCaseHighNibbleFirst) {
  const tool::byte d[16] = {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89,
                            0xFA, 0xCE, 0x00, 0x10, 0x0F, 0xF0, 0x9E, 0xB7};
  EXPECT_EQ(hex_of(d), "abcdef0123456789face00100ff09eb7");
}

}  // namespace
