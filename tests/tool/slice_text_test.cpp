// Slice text utilities: after_last, narrow trim, parse_float and moving by code points.
#include "tool/slice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string str(tool::chars s) { return std::string(s.begin(), s.end()); }

TEST(SliceText, AfterLast) {
  tool::chars path("a/b/c");
  EXPECT_EQ(str(path.after_last('/')), "c");
  EXPECT_EQ(str(tool::chars("dir/").after_last('/')), "");
  EXPECT_TRUE(tool::chars("abc").after_last('/').empty());
  EXPECT_EQ(str(tool::chars("abc").after_last('/', true)), "abc");
  EXPECT_TRUE(tool::wchars(u"x.tar.gz").after_last(u'.') == tool::wchars(u"gz"));
  EXPECT_TRUE(tool::wchars(u"name").after_last(u'.', true) == tool::wchars(u"name"));
}

TEST(SliceText, Trim) {
  EXPECT_EQ(str(tool::chars(" \t ab c \r\n\v\f").trim()), "ab c");
  EXPECT_TRUE(tool::chars(" \n ").trim().empty());
  EXPECT_TRUE(tool::chars("").trim().empty());
  EXPECT_EQ(str(tool::chars("x").trim()), "x");
}

TEST(SliceText, ParseFloat) {
  struct row {
    const char* text;
    float value;
    const char* rest;
  };
  const row rows[] = {
      {"1.5e3px", 1500.f, "px"}, {"-0.25", -0.25f, ""},  {"5em", 5.f, "em"},
      {"5e+x", 5.f, "e+x"},      {"1..2", 1.f, "..2"},   {".5;", 0.5f, ";"},
      {"3.", 3.f, ""},           {"0.1", 0.1f, ""},      {"abc", 7.f, "abc"},
      {"1e-2000", 0.f, ""},      {"16777217", 16777216.f, ""},
  };
  for (const row& r : rows) {
    tool::chars s(r.text);
    EXPECT_EQ(s.parse_float(7.f), r.value) << r.text;
    EXPECT_EQ(str(s), r.rest) << r.text;
  }
  // Out of range: the sign stays with the overflow.
  tool::chars big("-1e2000"), huge("1e39");
  EXPECT_EQ(big.parse_float(), -INFINITY);
  EXPECT_EQ(huge.parse_float(), INFINITY);
}

TEST(SliceText, AdvanceCodepoints) {
  // a, U+1F600 as a pair, b, a lone high surrogate.
  const char16_t text[] = u"a\U0001F600b\xD800";
  tool::wchars s(text);
  ASSERT_EQ(s.length, 5u);
  struct row {
    size_t from;
    int64_t n;
    bool ok;
    size_t to;
  };
  const row rows[] = {
      {0, 1, true, 1},  {1, 1, true, 3},   {0, 4, true, 5},   {0, 5, false, 5},
      {5, -1, true, 4}, {4, -2, true, 1},  {3, -3, false, 0}, {9, -1, true, 4},
      {2, 0, true, 2},  {5, 1, false, 5},  {0, -1, false, 0},
  };
  for (const row& r : rows) {
    size_t index = r.from;
    EXPECT_EQ(s.advance_codepoints(r.n, index), r.ok) << r.from << " by " << r.n;
    EXPECT_EQ(index, r.to) << r.from << " by " << r.n;
  }
}

}  // namespace
