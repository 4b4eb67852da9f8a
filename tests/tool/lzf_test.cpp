// LZF: exact compressor streams, capacity rules, decoder errors and round trips.
#include "tool/lzf.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>
#include <string>
#include <vector>

namespace {

using bytevec = std::vector<tool::byte>;

bytevec of(std::initializer_list<int> l) {
  bytevec v;
  for (int b : l) v.push_back(tool::byte(b));
  return v;
}
bytevec of(const std::string& s) { return bytevec(s.begin(), s.end()); }

bytevec compress(const bytevec& in, uint32_t capacity) {
  bytevec out(capacity);
  uint32_t n = tool::lzf_compress(in.data(), uint32_t(in.size()), out.data(), capacity);
  out.resize(n);
  return out;
}

TEST(LzfCompress, ExactStreams) {
  struct row {
    std::string in;
    bytevec out;
  };
  std::string distinct;
  for (int i = 0; i < 40; ++i) distinct += char('A' + i);
  bytevec distinct_out = of({31});
  distinct_out.insert(distinct_out.end(), distinct.begin(), distinct.begin() + 32);
  distinct_out.push_back(7);
  distinct_out.insert(distinct_out.end(), distinct.begin() + 32, distinct.end());
  const row rows[] = {
      // Position 0 is never a candidate, so the reference starts at the third byte.
      {std::string(10, 'a'), of({0x01, 'a', 'a', 0x80, 0x00, 0x01, 'a', 'a'})},
      // p + 4 < n: seven bytes allow one 3-byte match, six bytes none.
      {std::string(7, 'a'), of({0x01, 'a', 'a', 0x20, 0x00, 0x01, 'a', 'a'})},
      {std::string(6, 'a'), of({0x05, 'a', 'a', 'a', 'a', 'a', 'a'})},
      {"b", of({0x00, 'b'})},
      // Literal runs are cut at 32 bytes.
      {distinct, distinct_out},
      // A 262-byte reference (L = 260) takes the extra length byte 253.
      {std::string(266, 'z'), of({0x01, 'z', 'z', 0xE0, 253, 0x00, 0x01, 'z', 'z'})},
  };
  for (const row& r : rows) {
    bytevec in = of(r.in);
    EXPECT_EQ(compress(in, uint32_t(in.size() + 64)), r.out) << r.in;
  }
}

TEST(LzfCompress, OutputMustBeOneByteLargerThanTheStream) {
  EXPECT_EQ(compress(of("b"), 3), of({0x00, 'b'}));
  EXPECT_TRUE(compress(of("b"), 2).empty());
  EXPECT_EQ(tool::lzf_compress(nullptr, 0, nullptr, 0), 0u);

  // Every capacity check, at every size: the stream of length L needs exactly L + 1 bytes.
  std::mt19937 rng(7);
  std::string text;
  while (text.size() < 3000) text += "the quick brown fox " + std::to_string(rng() % 50) + " ";
  const bytevec inputs[] = {of(text), of(std::string(1000, 'x')), of(std::string(33, 'q'))};
  for (const bytevec& in : inputs) {
    bytevec full = compress(in, uint32_t(in.size() * 2 + 64));
    ASSERT_FALSE(full.empty());
    for (uint32_t cap = 0; cap <= full.size(); ++cap)
      EXPECT_TRUE(compress(in, cap).empty()) << "capacity " << cap;
    EXPECT_EQ(compress(in, uint32_t(full.size() + 1)), full);
  }
}

TEST(LzfDecompress, ResultsAndErrors) {
  const bytevec tens = of({0x01, 'a', 'a', 0x80, 0x00, 0x01, 'a', 'a'});
  struct row {
    const char* what;
    bytevec in;
    uint32_t room;
    std::string out;  // expected bytes when err is 0
    int err;
  };
  const row rows[] = {
      {"ten a", tens, 10, std::string(10, 'a'), 0},
      {"ten a, one byte short", tens, 9, "", E2BIG},
      {"leading reference with room", of({0x20, 0x00}), 3, "", EINVAL},
      {"leading reference without room", of({0x20, 0x00}), 2, "", E2BIG},
      {"overlapping distance 1", of({0x01, 'a', 'b', 0x40, 0x01}), 6, "ababab", 0},
      {"long reference", of({0x00, 'x', 0xE0, 0x05, 0x00}), 15, std::string(15, 'x'), 0},
      {"full output stops early", of({0x00, 'a', 0x00, 'b'}), 1, "a", 0},
      {"literal past the output before past the input", of({0x02, 'a'}), 2, "", E2BIG},
      {"literal past the input", of({0x02, 'a'}), 10, "", EINVAL},
      {"reference without distance", of({0x00, 'a', 0x20}), 10, "", EINVAL},
      {"long reference without length", of({0x00, 'a', 0xE0}), 20, "", EINVAL},
      {"long reference without distance", of({0x00, 'a', 0xE0, 0x00}), 20, "", EINVAL},
      {"reference before the start", of({0x00, 'a', 0x20, 0x01}), 10, "", EINVAL},
  };
  for (const row& r : rows) {
    bytevec out(r.room + 1, 0xEE);
    errno = 0;
    uint32_t n = tool::lzf_decompress(r.in.data(), uint32_t(r.in.size()), out.data(), r.room);
    EXPECT_EQ(out[r.room], 0xEE) << r.what;  // nothing written past the room
    if (r.err) {
      EXPECT_EQ(n, 0u) << r.what;
      EXPECT_EQ(errno, r.err) << r.what;
    } else {
      EXPECT_EQ(std::string(out.begin(), out.begin() + n), r.out) << r.what;
    }
  }
  EXPECT_EQ(tool::lzf_decompress(tens.data(), 0, nullptr, 0), 0u);
}

TEST(Lzf, RoundTrips) {
  std::mt19937 rng(42);
  std::vector<bytevec> inputs;
  bytevec random(20000);
  for (auto& b : random) b = tool::byte(rng());
  inputs.push_back(random);
  // Repeats at distances around the 8192 limit and matches longer than 264 bytes.
  bytevec far(30000);
  for (size_t i = 0; i < far.size(); ++i) far[i] = i < 8193 ? tool::byte(rng()) : far[i - 8192];
  inputs.push_back(far);
  bytevec nearly(30000);
  for (size_t i = 0; i < nearly.size(); ++i)
    nearly[i] = i < 8194 ? tool::byte(rng()) : nearly[i - 8193];
  inputs.push_back(nearly);
  inputs.push_back(bytevec(5000, 0));
  std::string words;
  while (words.size() < 50000) words += "alpha beta gamma " + std::to_string(rng() % 1000);
  inputs.push_back(of(words));
  for (size_t n = 1; n < 12; ++n) inputs.push_back(bytevec(random.begin(), random.begin() + n));

  for (const bytevec& in : inputs) {
    bytevec packed = compress(in, uint32_t(in.size() + in.size() / 16 + 64));
    ASSERT_FALSE(packed.empty()) << in.size();
    bytevec back(in.size());
    ASSERT_EQ(tool::lzf_decompress(packed.data(), uint32_t(packed.size()), back.data(),
                                   uint32_t(back.size())),
              in.size());
    EXPECT_EQ(back, in);
  }
}

}  // namespace
