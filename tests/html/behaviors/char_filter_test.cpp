// The filter compiler: which units each filter text lets through, and that it reads to the end.
#include "html/behaviors/char_filter.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

using html::behavior::char_filter_set;

struct filter_case {
  const char16_t* filter;
  const char16_t* allowed;  // every unit here is in the set
  const char16_t* refused;  // none of these is
  size_t count;             // the number of units in the set
};

size_t bits_set(const char_filter_set& set) {
  size_t n = 0;
  for (uint8_t b : set) n += size_t(std::popcount(b));
  return n;
}

class char_filter_table : public ::testing::TestWithParam<filter_case> {};

TEST_P(char_filter_table, compiles_the_expected_set) {
  const filter_case& c = GetParam();
  char_filter_set set;
  set.fill(0x5A);  // whatever was there before does not leak into the result
  tool::wchars text(c.filter);
  html::behavior::parse_char_filter(set, text);
  EXPECT_TRUE(text.empty()) << "the whole filter is read";
  for (char16_t u : std::u16string(c.allowed)) EXPECT_TRUE(html::behavior::char_filter_has(set, u)) << int(u);
  for (char16_t u : std::u16string(c.refused)) EXPECT_FALSE(html::behavior::char_filter_has(set, u)) << int(u);
  EXPECT_EQ(bits_set(set), c.count);
}

INSTANTIATE_TEST_SUITE_P(
    filters, char_filter_table,
    ::testing::Values(filter_case{u"0~9", u"0123456789", u"/:a", 10},
                      filter_case{u"^ ", u"a0~\t\xFFFF", u" ", 65535},
                      filter_case{u"~", u"~", u"a ", 1},
                      filter_case{u"a~", u"a~", u"b", 2},
                      filter_case{u"z~a", u"", u"az~", 0},
                      filter_case{u"a~z\\~", u"amz~", u"A\\", 27},
                      filter_case{u"^<>", u"a= ", u"<>", 65534},
                      filter_case{u"^~a", u"b^", u"~a", 65534},
                      filter_case{u"\\\\\\^", u"\\^", u"a", 2},
                      filter_case{u"ab\\", u"ab\\", u"c", 3},          // a final backslash is itself
                      filter_case{u"\\", u"\\", u"a", 1},
                      filter_case{u"x~x", u"x", u"wy", 1},
                      filter_case{u"\xFFF0~\xFFFF", u"\xFFF0\xFFFF", u"\xFFEF", 16},  // the top of the range ends
                      filter_case{u"", u"", u"a", 0},
                      filter_case{u"^", u"a^", u"", 65536}));

TEST(char_filter, a_surrogate_pair_is_two_units) {
  char_filter_set set;
  tool::wchars text(u"\U0001F600");
  html::behavior::parse_char_filter(set, text);
  EXPECT_TRUE(html::behavior::char_filter_has(set, u'\xD83D'));
  EXPECT_TRUE(html::behavior::char_filter_has(set, u'\xDE00'));
  EXPECT_EQ(bits_set(set), 2u);
}

}  // namespace
