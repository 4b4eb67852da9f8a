// Number and currency formatting: every sign and currency order, rounding, grouping, separators,
// the locale's own rules, bad input left unchanged, and the options text.
#include <gtest/gtest.h>

#include "tool/async/number_format.h"

namespace {

std::string u8(const tool::wstring& w) { return tool::string(w.view()).c_str(); }

std::string number(const char16_t* text, const tool::number_format_options* o, const char16_t* locale = u"en-US") {
  tool::wstring out;
  tool::format_number(out, locale, text, o);
  return u8(out);
}
std::string currency(const char16_t* text, const tool::number_format_options* o, const char16_t* locale = u"en-US") {
  tool::wstring out;
  tool::format_currency(out, locale, text, o);
  return u8(out);
}

TEST(format_number, negative_orders) {
  const char* expected[] = {"(1,234.50)", "-1,234.50", "- 1,234.50", "1,234.50-", "1,234.50 -"};
  for (int order = 0; order < 5; ++order) {
    tool::number_format_options o;
    o.negative_order = order;
    EXPECT_EQ(number(u"-1234.5", &o), expected[order]) << order;
  }
}

TEST(format_currency, positive_and_negative_orders) {
  const char* positive[] = {"$1.5", "1.5$", "$ 1.5", "1.5 $"};
  const char* negative[] = {"($1.5)", "-$1.5", "$-1.5", "$1.5-", "(1.5$)", "-1.5$", "1.5-$", "1.5$-",
                            "-1.5 $", "-$ 1.5", "1.5 $-", "$ 1.5-", "$ -1.5", "1.5- $", "($ 1.5)", "(1.5 $)"};
  tool::number_format_options o;
  o.precision = 1;
  o.currency_symbol = u"$";
  for (int order = 0; order < 4; ++order) {
    o.positive_order = order;
    EXPECT_EQ(currency(u"1.5", &o), positive[order]) << order;
  }
  for (int order = 0; order < 16; ++order) {
    o.negative_order = order;
    EXPECT_EQ(currency(u"-1.5", &o), negative[order]) << order;
  }
}

TEST(format_number, digits_grouping_and_separators) {
  struct {
    const char16_t* in;
    int precision, grouping, leading_zero;
    const char16_t *decimal, *group;
    const char* out;
  } cases[] = {
      {u"1234567.891", 2, 3, 1, u"", u"", "1,234,567.89"},
      {u"0.125", 2, 3, 1, u"", u"", "0.13"},  // half up
      {u"0.5", 2, 3, 0, u"", u"", ".50"},
      {u"0.4", 0, 3, 0, u"", u"", "0"},
      {u"999.995", 2, 3, 1, u"", u"", "1,000.00"},  // carry into a new digit
      {u"123456789", 0, 32, 1, u"", u"", "12,34,56,789"},
      {u"123456789", 0, 0, 1, u"", u"", "123456789"},
      {u"123456789", 0, 4, 1, u",", u" ", "1 2345 6789"},
      {u"1234.5", 3, 3, 1, u",", u".", "1.234,500"},
      {u"-0.001", 2, 3, 1, u"", u"", "0.00"},  // no sign on a rounded zero
      {u"007", 1, 3, 1, u"", u"", "7.0"},
      {u"5.", 1, 3, 1, u"", u"", "5.0"},
  };
  for (auto& c : cases) {
    tool::number_format_options o;
    o.precision = c.precision;
    o.grouping = c.grouping;
    o.leading_zero = uint8_t(c.leading_zero);
    o.decimal_separator = c.decimal;
    o.grouping_separator = c.group;
    EXPECT_EQ(number(c.in, &o), c.out) << u8(c.in);
  }
}

TEST(format_number, bad_text_or_options_leave_the_number_unchanged) {
  tool::number_format_options o;
  for (const char16_t* text : {u"abc", u"", u"-", u".", u"1.2.3", u"+1", u" 1", u"1e5", u"--1"})
    EXPECT_EQ(number(text, &o), u8(text)) << u8(text);
  struct {
    int precision, grouping, negative;
  } bad[] = {{2, 10, 1}, {2, 33, 1}, {2, 3, 5}, {300, 3, 1}};
  for (auto& b : bad) {
    tool::number_format_options x;
    x.precision = b.precision;
    x.grouping = b.grouping;
    x.negative_order = b.negative;
    EXPECT_EQ(number(u"-12", &x), "-12");
  }
}

TEST(format_number, locale_rules_without_options) {
  EXPECT_EQ(number(u"-1234567.891", nullptr), "-1,234,567.89");
  EXPECT_EQ(number(u"1234567.891", nullptr, u"de-DE"), "1.234.567,89");
  EXPECT_EQ(number(u"123456789", nullptr, u"hi-IN"), "12,34,56,789.00");
  EXPECT_EQ(currency(u"1234.5", nullptr), "$1,234.50");
  EXPECT_EQ(currency(u"-1234.5", nullptr), "-$1,234.50");
  EXPECT_EQ(currency(u"1234.5", nullptr, u"ja-JP"), "￥1,235");
  EXPECT_EQ(currency(u"-1234.5", nullptr, u"de-DE"), "-1.234,50 €");
}

TEST(number_format_options, parse_reads_keys_with_defaults) {
  tool::number_format_options o;
  ASSERT_TRUE(tool::number_format_options::parse(u"precision:3, 'decimal-sep':',', currency:'€', \"negative-order\":4",
                                                 o));
  EXPECT_EQ(o.precision, 3);
  EXPECT_EQ(o.decimal_separator, u",");
  EXPECT_EQ(o.currency_symbol, u"€");
  EXPECT_EQ(o.negative_order, 4);
  EXPECT_EQ(o.grouping, 3);
  EXPECT_EQ(o.grouping_separator, u",");
  EXPECT_EQ(o.leading_zero, 0);
  EXPECT_EQ(o.positive_order, 0);
  EXPECT_EQ(number(u"-1234.5", &o), "1,234,500 -");

  tool::number_format_options kept;
  kept.precision = 7;
  EXPECT_FALSE(tool::number_format_options::parse(u"[1,2", kept));
  EXPECT_EQ(kept.precision, 7);
}

TEST(format_number, empty_grouping_separator_means_comma) {
  tool::number_format_options o;
  o.grouping_separator = u"";
  EXPECT_EQ(number(u"1234", &o), "1,234.00");
}

}  // namespace
