// Slice search, suffixes, trimming and overlapping copies.
#include "tool/slice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SliceSearch, IndexOf) {
  struct row { const char* hay; const char* needle; ptrdiff_t at; };
  const row rows[] = {{"hello", "ll", 2}, {"hello", "hello", 0}, {"hello", "o", 4},
                      {"hello", "", -1},  {"hi", "hil", -1},     {"", "a", -1},
                      {"aaab", "aab", 1}, {"abc", "d", -1}};
  for (const row& r : rows) EXPECT_EQ(tool::chars(r.hay).index_of(tool::chars(r.needle)), r.at) << r.hay << "/" << r.needle;
  EXPECT_EQ(tool::chars("a.b.c").index_of('.'), 1);
  EXPECT_EQ(tool::chars("a.b.c").last_index_of('.'), 3);
  EXPECT_EQ(tool::chars("abc").last_index_of('.'), -1);
}

TEST(SliceSearch, EndsWith) {
  tool::wchars s(u"file.html");
  EXPECT_TRUE(s.ends_with(u".html"));
  EXPECT_TRUE(s.ends_with(tool::wchars()));
  EXPECT_TRUE(tool::wchars().ends_with(tool::wchars()));
  EXPECT_FALSE(s.ends_with(u".htm"));
  EXPECT_FALSE(tool::wchars(u"ml").ends_with(u"html"));
  EXPECT_TRUE(s.starts_with(u"file"));
  EXPECT_FALSE(s.starts_with(u"file.html!"));
}

TEST(SliceSearch, WideTrimUsesUnicodeWhiteSpace) {
  tool::wchars s(u"\u3000\u00a0\t a b\u2028\u0085 ");
  EXPECT_TRUE(s.trim() == tool::wchars(u"a b"));
  EXPECT_TRUE(tool::wchars(u"\u200b x").trim() == tool::wchars(u"\u200b x"));  // ZWSP is no space
  EXPECT_TRUE(tool::wchars(u" \u2003 ").trim().empty());
}

TEST(SliceSearch, CopyFromHandlesOverlapAndAnswersTheRest) {
  char buf[] = "abcdefgh";
  tool::chars all(buf, 8);
  tool::chars rest = all.sub(2).copy_from(all.sub(0, 4));  // forward overlap
  EXPECT_EQ(std::string(buf), "ababcdgh");
  EXPECT_EQ(rest.start, buf + 6);
  EXPECT_EQ(rest.length, 2u);
  all.copy_from(all.sub(4));  // backward overlap, source shorter than target
  EXPECT_EQ(std::string(buf), "cdghcdgh");
  EXPECT_TRUE(all.sub(0, 3).copy_from(tool::chars("wxyz")).empty());
  EXPECT_EQ(std::string(buf), "wxyhcdgh");
}

}  // namespace
