// gunzip and deflate_or_inflate: framings, round trips, damaged and truncated streams.
#include "tool/gzip.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using tool::array;
using tool::byte;

array<byte> of(const std::string& s) {
  return array<byte>(reinterpret_cast<const byte*>(s.data()), s.size());
}
std::string text(const array<byte>& a) { return std::string(a.begin(), a.end()); }

std::string sample() {
  std::mt19937 rng(3);
  std::string s;
  while (s.size() < 40000) s += "line " + std::to_string(rng() % 100000) + " of the sample\n";
  return s;
}

array<byte> pack(const std::string& s, bool zlib_framing) {
  array<byte> out;
  EXPECT_TRUE(tool::deflate_or_inflate(true, of(s), out, zlib_framing));
  return out;
}

TEST(Gzip, DeflateOrInflateCases) {
  const std::string big = sample();
  array<byte> z = pack(big, true), gz = pack(big, false);
  ASSERT_GT(z.size(), 16u);
  EXPECT_EQ(gz[0], 0x1F);
  EXPECT_EQ(gz[1], 0x8B);
  const array<byte> cut_z(z.head(), z.size() / 2);
  const array<byte> noise = of("this is not a deflate stream at all");

  struct row {
    const char* what;
    bool compress;
    array<byte> in;
    bool zlib_framing;
    bool ok;
    std::string out;  // checked when check_out
    bool check_out;
  };
  const row rows[] = {
      {"empty input, zlib", true, {}, true, true, std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8),
       true},
      {"inflate zlib", false, z, true, true, big, true},
      {"inflate gzip", false, gz, false, true, big, true},
      {"gzip stream read as zlib", false, gz, true, false, "", true},
      {"zlib stream read as gzip", false, z, false, false, "", true},
      {"truncated stream", false, cut_z, true, false, "", false},
      {"noise", false, noise, true, false, "", true},
      {"empty input to inflate", false, {}, true, false, "", true},
  };
  for (const row& r : rows) {
    array<byte> out;
    EXPECT_EQ(tool::deflate_or_inflate(r.compress, r.in, out, r.zlib_framing), r.ok) << r.what;
    if (r.check_out) {
      EXPECT_EQ(text(out), r.out) << r.what;
    }
  }

  // A truncated stream leaves a prefix of the data; the output is appended to.
  array<byte> out = of("head:");
  EXPECT_FALSE(tool::deflate_or_inflate(false, cut_z, out, true));
  std::string got = text(out);
  ASSERT_GT(got.size(), 5u + 1024u);
  EXPECT_EQ(got.substr(0, 5), "head:");
  EXPECT_EQ(got.substr(5), big.substr(0, got.size() - 5));
}

TEST(Gzip, InflateStopsAtTheLimit) {
  const std::string big = sample();
  const array<byte> gz = pack(big, false);
  struct row {
    size_t limit;
    bool ok;
    size_t kept;
  } rows[] = {{100, false, 100}, {big.size() - 1, false, big.size() - 1},
              {big.size(), true, big.size()}, {big.size() + 1, true, big.size()}};
  for (const row& r : rows) {
    array<byte> out;
    EXPECT_EQ(tool::deflate_or_inflate(false, gz, out, false, r.limit), r.ok) << r.limit;
    ASSERT_EQ(out.size(), r.kept) << r.limit;
    EXPECT_EQ(text(out), big.substr(0, r.kept));
  }
}

TEST(Gzip, GunzipCases) {
  const std::string big = sample();
  array<byte> gz = pack(big, false);
  const array<byte> cut(gz.head(), gz.size() / 3);
  std::string tiny_gz = text(pack("x", false));

  struct row {
    const char* what;
    array<byte> in;
    bool prefix_only;  // truncated: a non-empty prefix of big
    std::string out;
  };
  const row rows[] = {
      {"empty", {}, false, ""},
      {"whole stream", gz, false, big},
      {"a stream that expands far beyond its size", pack(std::string(200000, 'a'), false), false,
       std::string(200000, 'a')},
      {"one byte", of(tiny_gz), false, "x"},
      {"truncated", cut, true, ""},
      {"noise", of("\x1f\x8b garbage follows"), false, ""},
  };
  for (const row& r : rows) {
    array<byte> out = of("stale");
    EXPECT_TRUE(tool::gunzip(r.in, out)) << r.what;
    std::string got = text(out);
    if (r.prefix_only) {
      EXPECT_GT(got.size(), 1024u) << r.what;
      EXPECT_LT(got.size(), big.size()) << r.what;
      EXPECT_EQ(got, big.substr(0, got.size())) << r.what;
    } else {
      EXPECT_EQ(got, r.out) << r.what;
    }
  }
}

}  // namespace
