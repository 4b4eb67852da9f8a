// The style-value number scanner: what it reads, what it leaves, and out-of-range numbers.
#include "html/css/number_scanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::u16string rest(tool::wchars s) { return std::u16string(s.begin(), s.end()); }

TEST(NumberScanner, ReadsTheFrontAndLeavesTheRest) {
  struct row {
    const char16_t* text;
    float value;
    const char16_t* left;
  };
  const float def = -99;
  const row rows[] = {
      {u"42px", 42, u"px"},     {u"-0.5", -0.5f, u""},   {u"+3", 3, u""},
      {u"1em", 1, u"em"},       {u"2ex", 2, u"ex"},      {u"2e3", 2000, u""},
      {u"2E-1", 0.2f, u""},     {u"7.", 7, u""},         {u"7.x", 7, u"x"},
      {u"1..5", 1, u"..5"},     {u".25in", 0.25f, u"in"}, {u".", def, u""},
      {u"-", def, u""},         {u"px", def, u"px"},     {u"", def, u""},
      {u"-.x", def, u"x"},      {u"1e", 1, u"e"},        {u"3e+", 3, u"e+"},
      {u"2e-x", 2, u"e-x"},     {u"1.5e+2%", 150, u"%"}, {u"16777217", 16777216, u""},
      {u"0.1", 0.1f, u""},      {u"00012", 12, u""},     {u"12 34", 12, u" 34"},
  };
  for (const row& r : rows) {
    tool::wchars s(r.text);
    float got = html::number_scanner::parse_float(s, def);
    EXPECT_EQ(got, r.value) << std::string(r.text, r.text + rest(r.text).size());
    EXPECT_EQ(rest(s), rest(r.left)) << std::string(r.text, r.text + rest(r.text).size());
  }
}

// Overflow keeps the sign, underflow gives zero, and nothing gives NaN.
TEST(NumberScanner, OutOfRangeNumbers) {
  struct row {
    const char16_t* text;
    float value;
  };
  const row rows[] = {
      {u"1e2000", INFINITY},  {u"-1e2000", -INFINITY}, {u"1e-2000", 0},   {u"-1e-2000", -0.0f},
      {u"1e39", INFINITY},    {u"-1e39", -INFINITY},   {u"0e5000", 0},    {u"0e-5000", 0},
      {u"1e-50", 0},          {u"1e99999999999999999999", INFINITY},
      {u"5e-99999999999999999999", 0},
  };
  for (const row& r : rows) {
    tool::wchars s(r.text);
    float got = html::number_scanner::parse_float(s, 7);
    EXPECT_EQ(got, r.value) << rest(r.text).size();
    EXPECT_EQ(std::signbit(got), std::signbit(r.value));
    EXPECT_TRUE(s.empty());
  }
  // Long mantissas: 50 digits overflow to infinity, and 50 digits then e-49 come back near 1.
  std::u16string big(50, u'9');
  tool::wchars b(big.c_str());
  EXPECT_EQ(html::number_scanner::parse_float(b, 0), INFINITY);
  std::u16string scaled = u"1" + std::u16string(49, u'0') + u"e-49";
  tool::wchars c(scaled.c_str());
  EXPECT_NEAR(html::number_scanner::parse_float(c, 0), 1.0f, 1e-3f);
  // A fraction with more than 1021 digits is a tiny number, not infinity.
  std::u16string tiny = u"0." + std::u16string(1100, u'0') + u"1";
  tool::wchars t(tiny.c_str());
  EXPECT_EQ(html::number_scanner::parse_float(t, 5), 0);
  // Digits past the precision after a huge mantissa do not make NaN either.
  std::u16string huge = std::u16string(45, u'9') + u"e-64";
  tool::wchars h(huge.c_str());
  EXPECT_FALSE(std::isnan(html::number_scanner::parse_float(h, 0)));
}

TEST(NumberScanner, TryParseReportsWhetherTheCursorMoved) {
  struct row {
    const char16_t* text;
    bool moved;
    float value;
  };
  const row rows[] = {{u".", true, 0}, {u"-", true, 0}, {u"px", false, 0}, {u"", false, 0}, {u"2.5pt", true, 2.5f}};
  for (const row& r : rows) {
    tool::wchars s(r.text);
    float out = 123;
    EXPECT_EQ(html::number_scanner::try_parse(s, out), r.moved);
    EXPECT_EQ(out, r.value);
  }
}

}  // namespace
