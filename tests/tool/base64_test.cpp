// Base64: known encodings, line breaking, round trips of every byte value, the decoder's
// tolerance of foreign characters, and streams that refuse writes.
#include "tool/base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

tool::bytes as_bytes(const std::string& s) {
  return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size());
}

template <typename T>
struct collect : tool::stream_o<T> {
  std::basic_string<T> items;
  bool refuse = false;
  bool write(const T* p, size_t n) override {
    if (refuse) return false;
    items.append(p, n);
    return true;
  }
};

std::string encode(const std::string& s) {
  collect<char> out;
  EXPECT_TRUE(tool::base64_encode(as_bytes(s), out));
  return out.items;
}

template <typename C>
std::string decode(tool::slice<C> text) {
  collect<tool::byte> out;
  EXPECT_TRUE(tool::base64_decode(text, out));
  return std::string(out.items.begin(), out.items.end());
}

TEST(Base64, KnownEncodings) {
  const std::pair<std::string, const char*> rows[] = {
      {"", ""},         {"a", "YQ=="},         {"ab", "YWI="},
      {"abc", "YWJj"},  {"abcd", "YWJjZA=="},  {"\xFF\xFE\x00"s, "//4A"},
  };
  for (const auto& [plain, coded] : rows) {
    EXPECT_EQ(encode(plain), coded) << coded;
    EXPECT_EQ(decode(tool::chars(coded)), plain) << coded;
  }
}

TEST(Base64, LineFeedAfterEvery80Characters) {
  std::string line = encode(std::string(60, 'x'));
  ASSERT_EQ(line.size(), 81u);
  EXPECT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), 80u);
  // A last partial group has no line feed after it; full lines keep theirs.
  std::string more = encode(std::string(61, 'x'));
  EXPECT_EQ(more.substr(80), "\neA==");
  std::string two = encode(std::string(120, 'x'));
  EXPECT_EQ(two.size(), 162u);
  EXPECT_EQ(two.rfind('\n', 160), 80u);
}

TEST(Base64, RoundTripsEveryByteAndLength) {
  std::string all;
  for (int i = 0; i < 256 * 3; ++i) all += char(i * 7 + i / 256);
  for (size_t n = 0; n <= all.size(); n += n < 70 ? 1 : 37) {
    std::string part = all.substr(0, n);
    std::string coded = encode(part);
    EXPECT_EQ(decode(tool::chars(coded.c_str())), part) << n;
  }
}

TEST(Base64, DecoderSkipsForeignCharacters) {
  const std::pair<const char*, const char*> rows[] = {
      {"YW Jj", "abc"}, {"YWJj\r\nZA==", "abcd"}, {"=Y=W=I=", "ab"}, {"Y", ""},
      {"YW", "a"},      {"YWJ", "ab"},           {"*!?", ""},      {"YWJj=ZA", "abcd"},
  };
  for (auto [coded, plain] : rows) EXPECT_EQ(decode(tool::chars(coded)), plain) << coded;
  // UTF-16 text is read by the low byte of each unit.
  EXPECT_EQ(decode(tool::wchars(u"YW\u2028Jj")), "abc");
  EXPECT_EQ(decode(tool::wchars(u"\u0159WJj")), "abc");
}

TEST(Base64, RefusedWritesAreReported) {
  collect<char> text;
  text.refuse = true;
  EXPECT_FALSE(tool::base64_encode(as_bytes("abc"), text));
  collect<tool::byte> data;
  data.refuse = true;
  EXPECT_FALSE(tool::base64_decode(tool::chars("YWJj"), data));
  EXPECT_TRUE(tool::base64_decode(tool::chars("===="), data));
}

}  // namespace
