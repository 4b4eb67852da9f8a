// Number readers over slices (what they return and what they leave), integer printers and the
// roman and alphabetic list-marker numerals.
#include "tool/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

std::u16string rest(tool::wchars s) { return std::u16string(s.start ? s.start : u"", s.length); }
std::u16string text(tool::wchars s) { return rest(s); }

struct uint_case {
  const char16_t* in;
  unsigned radix;
  bool ok;
  uint32_t value;
  const char16_t* rest;
};

TEST(NumberReaders, ParseUint) {
  const uint_case cases[] = {
      {u"0x1F", 0, true, 31, u""},
      {u"017", 0, true, 15, u""},
      {u"08", 0, true, 0, u"8"},
      {u"12", 0, true, 12, u""},
      {u"0x", 0, true, 0, u"x"},   // 'x' without a hex digit after it is not a prefix
      {u"0xg", 0, true, 0, u"xg"},
      {u"1f", 16, true, 31, u""},
      {u"0X1F", 16, true, 31, u""},
      {u"Ab", 16, true, 0xab, u""},
      {u"z", 36, false, 0, u"z"},   // letters are digits only in radix 16
      {u"19a", 36, true, 45, u"a"},
      {u"129", 2, true, 1, u"29"},
      {u" \t\r\n42 ", 10, true, 42, u" "},
      {u"\u3000\u00A07", 10, true, 7, u""},  // white space of UTF-16 text
      {u"   x", 10, false, 0, u"x"},  // blanks are consumed even without a digit
      {u"", 10, false, 0, u""},
      {u"-1", 10, false, 0, u"-1"},
      {u"4294967295", 10, true, 4294967295u, u""},
      {u"4294967296", 10, true, 0, u""},   // wraps in 32 bits
      {u"4294967301", 10, true, 5, u""},
      {u"0x100000001", 0, true, 1, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in, c.in + std::char_traits<char16_t>::length(c.in)) + " radix " +
                 std::to_string(c.radix));
    tool::wchars s(c.in);
    uint32_t v = 777;
    EXPECT_EQ(s.parse_uint(v, c.radix), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 777u);
    EXPECT_EQ(rest(s), c.rest);
  }
}

TEST(NumberReaders, ParseIntSignsAndBlanks) {
  struct {
    const char16_t* in;
    bool ok;
    int32_t value;
    const char16_t* rest;
  } cases[] = {
      {u"-12", true, -12, u""},
      {u"+12x", true, 12, u"x"},
      {u" -12", false, 0, u"-12"},  // blanks are skipped after the sign only
      {u"- 12", true, -12, u""},
      {u"", false, 0, u""},
      {u"-", false, 0, u""},
      {u"-2147483648", true, INT32_MIN, u""},
      {u"2147483648", true, INT32_MIN, u""},  // wraps
  };
  for (const auto& c : cases) {
    tool::wchars s(c.in);
    int32_t v = 777;
    EXPECT_EQ(s.parse_int(v, 10), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : 777);
    EXPECT_EQ(rest(s), c.rest);
  }
  tool::wchars hex(u"-0x10");
  int32_t v = 0;
  EXPECT_TRUE(hex.parse_int(v, 0));
  EXPECT_EQ(v, -16);
}

TEST(NumberReaders, ParseInt64) {
  struct {
    const char* in;
    int64_t value;
    const char* rest;
  } cases[] = {
      {"-9223372036854775808", INT64_MIN, ""},
      {"9223372036854775807z", INT64_MAX, "z"},
      {"+ 15 ", 15, " "},
      {"x", 0, "x"},
      {"", 0, ""},
      {"99999999999999999999999", int64_t(200376420520689663ll), ""},  // wraps, never traps
  };
  for (const auto& c : cases) {
    tool::chars s(c.in);
    EXPECT_EQ(s.parse_int64(), c.value) << c.in;
    EXPECT_EQ(std::string(s.start ? s.start : "", s.length), c.rest) << c.in;
  }
}

TEST(NumberReaders, ParseDouble) {
  const double def = -99;
  struct {
    const char16_t* in;
    double value;
    const char16_t* rest;
  } cases[] = {
      {u"1.5e2", 150, u""},
      {u"5.", 5, u""},
      {u"5em", 5, u"em"},
      {u"5e+x", 5, u"e+x"},
      {u"-", def, u""},
      {u"1..2", 1, u"..2"},
      {u".25", 0.25, u""},
      {u"-.5px", -0.5, u"px"},
      {u"+7", 7, u""},
      {u" 7", def, u" 7"},
      {u".", def, u""},
      {u"", def, u""},
      {u"2E-3", 0.002, u""},
      {u"1e308", 1e308, u""},
      {u"1e309", std::numeric_limits<double>::infinity(), u""},
      {u"1e-400", 0, u""},
      {u"0e999999999999", 0, u""},
      {u"123456789e-5", 1234.56789, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in, c.in + std::char_traits<char16_t>::length(c.in)));
    tool::wchars s(c.in);
    EXPECT_DOUBLE_EQ(s.parse_double(def), c.value);
    EXPECT_EQ(rest(s), c.rest);
  }
  tool::wchars neg_zero(u"-0");
  EXPECT_TRUE(std::signbit(neg_zero.parse_double(1)));
}

TEST(NumberReaders, ToDoubleReportsAdvance) {
  double v = 1;
  tool::wchars none(u"px");
  EXPECT_FALSE(none.to_double(v));
  EXPECT_EQ(v, 0);
  tool::wchars some(u"3.5 ");
  EXPECT_TRUE(some.to_double(v));
  EXPECT_EQ(v, 3.5);
  EXPECT_EQ(rest(some), u" ");
}

TEST(NumberPrinters, Radix) {
  struct {
    int64_t v;
    unsigned radix;
    const char* out;
  } cases[] = {
      {0, 10, "0"},        {255, 16, "ff"},    {-255, 16, "-ff"},   {35, 36, "z"},
      {5, 2, "101"},       {INT64_MIN, 10, "-9223372036854775808"},
      {INT64_MIN, 2, "-1000000000000000000000000000000000000000000000000000000000000000"},
      {10, 1, ""},         {10, 37, ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(tool::int_to_string_radix(c.v, c.radix).c_str(), c.out);
}

TEST(NumberPrinters, FixedWidthDecimal) {
  EXPECT_EQ(text(tool::int_to_wchars(7, 3)), u"007");
  EXPECT_EQ(text(tool::int_to_wchars(-5, 3)), u"-005");
  EXPECT_EQ(text(tool::int_to_wchars(12345, 2)), u"12345");
  EXPECT_EQ(text(tool::int_to_wchars(INT32_MIN)), u"-2147483648");
  EXPECT_STREQ(tool::int_to_chars(0).c_str(), "0");
  EXPECT_STREQ(tool::int_to_chars(-42, 5).c_str(), "-00042");
  // A width beyond the buffer is capped, never written past it.
  EXPECT_EQ(tool::int_to_chars(1, 1000).length, 32u);
}

TEST(NumberPrinters, Thousandths) {
  struct {
    int32_t v;
    const char16_t* out;
  } cases[] = {
      {1500, u"1.5"},   {2000, u"2"},      {1, u"0.001"},       {-250, u"-0.25"},
      {0, u"0"},        {-3000, u"-3"},    {12340, u"12.34"},   {-1001, u"-1.001"},
      {INT32_MIN, u"-2147483.648"},        {INT32_MAX, u"2147483.647"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(tool::fixed3_digits(c.v)), c.out) << c.v;
}

TEST(Numerals, Roman) {
  struct {
    int32_t n;
    bool upper;
    const char16_t* out;
  } cases[] = {
      {1994, false, u"mcmxciv"},
      {4000, false, u"mv_"},
      {4000000, false, u"???"},
      {3999999, false, u"m_m_m_c_m_x_c_mx_cmxcix"},
      {1994, true, u"MCMXCIV"},
      {5000, true, u"V_"},
      {48, false, u"xlviii"},
      {0, false, u""},
      {-1, false, u"???"},
      {INT32_MAX, false, u"???"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(tool::roman_numeral(c.n, c.upper)), c.out) << c.n;
}

TEST(Numerals, Alphabetic) {
  struct {
    int32_t n;
    bool upper;
    const char16_t* out;
  } cases[] = {
      {1, false, u"a"},   {26, false, u"z"},  {27, false, u"aa"},        {52, false, u"az"},
      {53, false, u"ba"}, {28, true, u"AB"},  {702, false, u"zz"},       {703, false, u"aaa"},
      {INT32_MAX, false, u"fxshrxw"},         {0, false, u"0"},          {-3, true, u"-3"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(tool::alpha_numeral(c.n, c.upper)), c.out) << c.n;
}

TEST(NumberReaders, ScanChars) {
  int a = 0;
  char word[8] = {};
  EXPECT_EQ(tool::scan_chars("12 abc", "%d %7s", &a, word), 2);
  EXPECT_EQ(a, 12);
  EXPECT_STREQ(word, "abc");
  EXPECT_EQ(tool::scan_chars("x", "%d", &a), 0);
}

}  // namespace
