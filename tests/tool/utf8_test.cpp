// UTF-8 ⇄ UTF-16: well-formed text, the table of malformed input, strict decoding, the code-point
// readers and writers, and agreement of the bulk converters with per-code-point conversion.
#include "tool/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tool/stream.h"

namespace {

using tool::byte;

tool::bytes as_bytes(const std::string& s) { return {reinterpret_cast<const byte*>(s.data()), s.size()}; }
std::u16string text(const tool::wstring& s) { return std::u16string(s.c_str(), s.length()); }
std::string narrow(const tool::string& s) { return std::string(s.c_str(), s.length()); }

struct decode_case {
  const char* what;
  std::string in;
  std::u16string out;
  bool malformed;
};

std::ostream& operator<<(std::ostream& o, const decode_case& c) { return o << c.what; }

class Utf8Decode : public testing::TestWithParam<decode_case> {};

TEST_P(Utf8Decode, GivesTheStatedTextAndFlag) {
  const decode_case& c = GetParam();
  bool well_formed = true;
  tool::wstring s = tool::from_utf8(as_bytes(c.in), &well_formed);
  EXPECT_EQ(text(s), c.out);
  EXPECT_EQ(!well_formed, c.malformed);

  tool::array<char16_t> a;
  EXPECT_EQ(tool::from_utf8_into(as_bytes(c.in), a), !c.malformed);
  EXPECT_EQ(std::u16string(a.begin(), a.end()), c.out);
}

const decode_case well_formed_cases[] = {
    {"ascii", "Hello", u"Hello", false},
    {"bom then A", "\xEF\xBB\xBF" "A", u"A", false},
    {"bom alone", "\xEF\xBB\xBF", u"", false},
    {"bom not first is kept", "A\xEF\xBB\xBF", u"A\uFEFF", false},
    {"two-byte", "\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9", false},
    {"three-byte", "\xE2\x82\xAC", u"\u20ac", false},
    {"four-byte to a pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00", false},
    {"largest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", false},
    {"NUL byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3), false},
    // Encoded surrogates give their unit, so that lone surrogates written out come back.
    {"encoded high surrogate", "\xED\xA0\x80", u"\xD800", false},
    {"encoded surrogate pair", "\xED\xA0\x80\xED\xB0\x80", u"\xD800\xDC00", false},
};

const decode_case malformed_cases[] = {
    // Overlong forms never alias shorter ones.
    {"overlong NUL", "\xC0\x80", u"\uFFFD", true},
    {"overlong slash", "a\xC0\xAF" "b", u"a\uFFFDb", true},
    {"overlong C1", "\xC1\xBF", u"\uFFFD", true},
    {"overlong three-byte", "\xE0\x80\xAF", u"\uFFFD", true},
    {"overlong three-byte max", "\xE0\x9F\xBF", u"\uFFFD", true},
    {"overlong four-byte", "\xF0\x80\x80\xAF", u"\uFFFD", true},
    {"overlong four-byte max", "\xF0\x8F\xBF\xBF", u"\uFFFD", true},
    // Above U+10FFFF: lead bytes F4 (with a high second byte) to F7.
    {"U+110000", "\xF4\x90\x80\x80", u"\uFFFD", true},
    {"lead F5", "\xF5\x80\x80\x80" "A", u"\uFFFDA", true},
    {"lead F7 max", "\xF7\xBF\xBF\xBF", u"\uFFFD", true},
    // Bytes that cannot start a sequence are skipped.
    {"lead F8 and its tail", "\xF8\x88\x80\x80\x80" "A", u"A", true},
    {"byte FE", "a\xFE" "b", u"ab", true},
    {"byte FF", "\xFF", u"", true},
    {"stray continuation", "a\x80\xBF" "b", u"ab", true},
    // Cut off by the end of the input: one U+FFFD for the rest.
    {"truncated two-byte", "a\xC3", u"a\uFFFD", true},
    {"truncated three-byte", "\xE2\x82", u"\uFFFD", true},
    {"truncated four-byte", "\xF0\x9F\x98", u"\uFFFD", true},
    {"lone four-byte lead", "\xF4", u"\uFFFD", true},
    // The lead byte fixes the length: a non-continuation byte inside is taken as zero bits.
    {"ASCII inside a two-byte sequence", "\xC3" "A", u"\u00C0", true},
    {"ASCII inside a three-byte sequence", "\xE2" "A\xAC", u"\u202C", true},
    {"lead inside a sequence", "\xE2\xC3\xA9" "x", u"\u2029x", true},
    {"zero bits making an overlong", "\xE0" "AB", u"\uFFFD", true},
    {"zero bits making a surrogate pair", "\xF0\x9F" "A\x80", u"\xD83C\xDC00", true},
};

INSTANTIATE_TEST_SUITE_P(WellFormed, Utf8Decode, testing::ValuesIn(well_formed_cases));
INSTANTIATE_TEST_SUITE_P(Malformed, Utf8Decode, testing::ValuesIn(malformed_cases));

TEST(Utf8, StrictDecodingStopsAtTheFirstMalformedSequence) {
  std::string in = "ab\xE2\x82\xAC" "c\xC0\xAF" "d";
  tool::array<char16_t> a;
  EXPECT_FALSE(tool::from_utf8_into(as_bytes(in), a, true));
  EXPECT_EQ(std::u16string(a.begin(), a.end()), u"ab\u20acc");

  std::vector<char16_t> buf(in.size());
  tool::utf8_decoded r = tool::utf8_to_utf16(as_bytes(in), buf.data(), true);
  EXPECT_TRUE(r.malformed);
  EXPECT_EQ(r.units, 4u);
  EXPECT_EQ(r.consumed, 6u);
  EXPECT_TRUE(tool::from_utf8_into(as_bytes("\xE2\x82\xAC"), a, true));
}

TEST(Utf8, DecodingIntoAnArrayAppends) {
  tool::array<char16_t> a;
  a.push(u'>');
  EXPECT_TRUE(tool::from_utf8_into(as_bytes("\xEF\xBB\xBFx"), a));  // not first: the mark stays
  EXPECT_EQ(std::u16string(a.begin(), a.end()), u">\uFEFFx");
  EXPECT_TRUE(tool::from_utf8_into(tool::bytes(), a));
  EXPECT_EQ(a.size(), 3u);
}

TEST(Utf8, Encoding) {
  EXPECT_EQ(narrow(tool::to_utf8(u"\xD83D\xDE00")), "\xF0\x9F\x98\x80");
  EXPECT_EQ(narrow(tool::to_utf8(u"A\u00e9\u20ac")), "A\xC3\xA9\xE2\x82\xAC");
  // Lone surrogates keep their own 3-byte form; a low before a high is not a pair.
  EXPECT_EQ(narrow(tool::to_utf8(u"\xD800x\xDC00\xD800")), "\xED\xA0\x80x\xED\xB0\x80\xED\xA0\x80");
  EXPECT_EQ(narrow(tool::to_utf8(u"A", true)), "\xEF\xBB\xBF" "A");
  EXPECT_EQ(narrow(tool::to_utf8(u"", true)), "\xEF\xBB\xBF");
  EXPECT_FALSE(tool::to_utf8(u"").is_defined());

  tool::array<byte> out;
  out.push('>');
  tool::wchars(u"\u00e9\xD83D\xDE00").to_utf8(out, true);
  EXPECT_EQ(std::string(out.begin(), out.end()), ">\xEF\xBB\xBF\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(Utf8, StringResultsThatCannotBeAllocatedThrow) {
  tool::heap::hooks old = tool::heap::set_hooks({[](size_t) -> void* { return nullptr; }, [](void*, size_t) {}});
  EXPECT_THROW(tool::from_utf8(as_bytes("abc")), std::bad_alloc);
  EXPECT_THROW(tool::to_utf8(u"abc"), std::bad_alloc);
  EXPECT_FALSE(tool::wstring("abc").is_defined());  // constructors leave the empty string
  tool::heap::set_hooks(old);
}

TEST(Utf8, CodePointWriters) {
  struct row { uint32_t cp; std::u16string utf16; std::string utf8; };
  const row rows[] = {
      {0x41, u"A", "A"},
      {0x7F, u"\x7F", "\x7F"},
      {0x80, u"\x80", "\xC2\x80"},
      {0x7FF, u"\x7FF", "\xDF\xBF"},
      {0x800, u"\x800", "\xE0\xA0\x80"},
      {0xFFFF, u"\xFFFF", "\xEF\xBF\xBF"},
      {0x10000, u"\xD800\xDC00", "\xF0\x90\x80\x80"},
      {0x1F600, u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {0x10FFFF, u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
      {0x110000, u"", "\xF4\x90\x80\x80"},
      {0x1FFFFF, u"", "\xF7\xBF\xBF\xBF"},
      {0x200000, u"", ""},
  };
  for (const row& r : rows) {
    char16_t units[2] = {u'#', u'#'};
    unsigned n = tool::codepoint_to_utf16(r.cp, units);
    EXPECT_EQ(std::u16string(units, n), r.utf16) << std::hex << r.cp;
    if (!n) {
      EXPECT_EQ(units[0], u'#');
    }
    tool::array<byte> a;
    tool::append_utf8(r.cp, a);
    EXPECT_EQ(std::string(a.begin(), a.end()), r.utf8) << std::hex << r.cp;
  }
}

TEST(Utf8, NextCodepoint) {
  struct row { std::string in; uint32_t cp; size_t left; };
  const row rows[] = {
      {"", 0, 0},
      {std::string("\0a", 2), 0, 1},
      {"A!", 'A', 1},
      {"\xC3\xA9!", 0xE9, 1},
      {"\xE2\x82\xAC", 0x20AC, 0},
      {"\xF0\x9F\x98\x80z", 0x1F600, 1},
      {"\xC3" "A", '?', 1},          // the bad byte is not consumed
      {"\xE2\x82" "A", '?', 1},
      {"\xF0\x9F\x98", '?', 0},      // truncated: what was read stays consumed
      {"\x80" "A", '?', 1},
      {"\xC0\xAF", '?', 0},          // overlong
      {"\xF4\x90\x80\x80", '?', 0},  // above U+10FFFF
      {"\xFF", '?', 0},
  };
  for (const row& r : rows) {
    tool::chars s(r.in.data(), r.in.size());
    EXPECT_EQ(tool::utf8_next_codepoint(s), r.cp) << testing::PrintToString(r.in);
    EXPECT_EQ(s.length, r.left) << testing::PrintToString(r.in);
  }
}

TEST(Utf8, CodepointAt) {
  std::string in = "a\xC3\xA9\xF0\x9F\x98\x80\xE2\x82\xAC\x80";
  tool::bytes b = as_bytes(in);
  size_t i = 0;
  std::vector<uint32_t> got;
  while (uint32_t cp = tool::utf8_codepoint_at(b, i)) got.push_back(cp);
  EXPECT_EQ(got, (std::vector<uint32_t>{'a', 0xE9, '?', 0x20AC, '?'}));
  EXPECT_EQ(i, in.size());
  i = 100;
  EXPECT_EQ(tool::utf8_codepoint_at(b, i), 0u);
}

struct byte_source : tool::stream {
  std::string data;
  size_t at = 0;
  explicit byte_source(std::string d) : data(std::move(d)) {}
  int get() override { return at < data.size() ? static_cast<unsigned char>(data[at++]) : -1; }
};

TEST(Utf8, StreamReader) {
  byte_source in("A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "\xF0\x8F\xBF\xBF" "\xF4\x90\x80\x80"
                 "B\xC3" "C\xC0\x80\xE2\x82");
  std::vector<int> got;
  for (int c; (c = in.get_utf8_char()) != -1;) got.push_back(c);
  // A 4-byte sequence gives its code point above U+FFFF, an overlong 4-byte form and one past
  // U+10FFFF give '?' each; C3 then 'C' is malformed and takes the 'C'; the overlong C0 80 and
  // the cut-off E2 82 give '?'.
  EXPECT_EQ(got, (std::vector<int>{'A', 0xE9, 0x20AC, 0x1F600, '?', '?', 'B', '?', '?', '?'}));
}

TEST(Utf16, NextCodepoint) {
  const char16_t units[] = u"a\xD83D\xDE00\xD800" "b\xDC00\xD800";
  tool::wchars s(units);
  std::vector<uint32_t> got;
  while (!s.empty()) got.push_back(s.next_codepoint());
  // A lone high surrogate before 'b' stands alone; a high surrogate at the very end gives 0.
  EXPECT_EQ(got, (std::vector<uint32_t>{'a', 0x1F600, 0xD800, 'b', 0xDC00, 0}));
  EXPECT_EQ(s.next_codepoint(), 0u);
}

// Random text from every range, including the lengths around the 16-unit fast path: the bulk
// converters must agree with converting one code point at a time, at every alignment.
TEST(Utf8, BulkConversionAgreesWithPerCodePointConversion) {
  std::mt19937 rng(7);
  const uint32_t ranges[][2] = {{0x20, 0x7E}, {0x80, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFF},
                                {0x10000, 0x10FFFF}, {0x20, 0x7E}, {0x20, 0x7E}};
  for (int round = 0; round < 200; ++round) {
    std::string utf8;
    std::u16string utf16;
    size_t count = rng() % 70;
    for (size_t i = 0; i < count; ++i) {
      const auto& r = ranges[rng() % 7];
      uint32_t cp = r[0] + rng() % (r[1] - r[0] + 1);
      byte b[4];
      utf8.append(reinterpret_cast<char*>(b), tool::encode_utf8(cp, b));
      char16_t u[2];
      utf16.append(u, tool::codepoint_to_utf16(cp, u));
    }
    bool ok = false;
    EXPECT_EQ(text(tool::from_utf8(as_bytes(utf8), &ok)), utf16);
    EXPECT_TRUE(ok);
    EXPECT_EQ(narrow(tool::to_utf8(tool::wchars(utf16.data(), utf16.size()))), utf8);
  }
}

}  // namespace
