// Word tests over UTF-16 text: a word among separated words, exact equality, code-unit order.
#include "tool/word_list.h"

#include <gtest/gtest.h>

namespace {

TEST(WordList, ListContainsComparesPiecesIgnoringCase) {
  struct row {
    const char16_t* word;
    const char16_t* text;
    const char16_t* separators;
    bool found;
  } rows[] = {
      {u"b", u"a b c", u" ", true},        {u"B", u"a b c", u" ", true},
      {u"c", u"a,b;c", u",;", true},       {u"a b", u"a b c", u" ", false},
      {u"", u"a  b", u" ", true},          {u"", u"", u" ", false},
      {u"ab", u"abc", u" ", false},        {u"abc", u"abc", u"", true},
      {u"x", u"x-y", u"-", true},          {u"y", u"x-y", u"-", true},
  };
  for (const row& r : rows)
    EXPECT_EQ(tool::slice_list_contains(tool::wchars(r.word), tool::wstring(r.text), tool::wchars(r.separators)),
              r.found)
        << int(&r - rows);
}

TEST(WordList, EqualsStringAndOrder) {
  EXPECT_TRUE(tool::slice_equals_string(tool::wchars(u"ab"), tool::wstring(u"ab")));
  EXPECT_FALSE(tool::slice_equals_string(tool::wchars(u"ab"), tool::wstring(u"AB")));
  EXPECT_FALSE(tool::slice_equals_string(tool::wchars(u"ab"), tool::wstring(u"abc")));
  EXPECT_TRUE(tool::wstr_less(tool::wchars(u"ab"), tool::wchars(u"abc")));
  EXPECT_FALSE(tool::wstr_less(tool::wchars(u"abc"), tool::wchars(u"ab")));
  EXPECT_TRUE(tool::wstr_less(tool::wchars(u"Z"), tool::wchars(u"a")));
  EXPECT_FALSE(tool::wstr_less(tool::wchars(u"a"), tool::wchars(u"a")));
  EXPECT_TRUE(tool::wstr_less(tool::wchars(u"a"), tool::wchars(u"\xE9")));
}

}  // namespace
