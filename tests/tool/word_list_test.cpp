// Tokenizing UTF-16 text, word lists, substring search from a position, and walking the items of
// composite values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/function_value.h"
#include "tool/value_walk.h"
#include "tool/word_list.h"

namespace {

std::vector<std::u16string> tokens(tool::wchars text, tool::wchars delimiters) {
  std::vector<std::u16string> out;
  tool::wchar_tokenizer t(text, delimiters);
  tool::wchars token;
  while (t.next(token)) out.emplace_back(token.start ? token.start : u"", token.length);
  return out;
}

TEST(WcharTokenizer, EmptyTokensBetweenAndBeforeButNotAfter) {
  EXPECT_EQ(tokens(u",a,,b,", u","), (std::vector<std::u16string>{u"", u"a", u"", u"b"}));
  EXPECT_EQ(tokens(u"a b", u" ,"), (std::vector<std::u16string>{u"a", u"b"}));
  EXPECT_TRUE(tokens(u"", u",").empty());
}

TEST(WordList, ContainsWholeWordsOnly) {
  tool::wchars blanks(u" ");
  EXPECT_TRUE(tool::word_list_contains(tool::wchars(u"a"), tool::wchars(u"a b c"), blanks));
  EXPECT_TRUE(tool::word_list_contains(tool::wchars(u"c"), tool::wchars(u"a b c"), blanks));
  EXPECT_FALSE(tool::word_list_contains(tool::wchars(u"ab"), tool::wchars(u"a b c"), blanks));
  EXPECT_FALSE(tool::word_list_contains(tool::wchars(u"A"), tool::wchars(u"a b c"), blanks));
  EXPECT_FALSE(tool::word_list_contains(tool::wchars(u""), tool::wchars(u""), blanks));

  EXPECT_TRUE(tool::word_list_contains_all(tool::wchars(u"c  a"), tool::wchars(u"a b c"), blanks));
  EXPECT_FALSE(tool::word_list_contains_all(tool::wchars(u"a d"), tool::wchars(u"a b c"), blanks));
  EXPECT_TRUE(tool::word_list_contains_all(tool::wchars(u""), tool::wchars(u"a"), blanks));
  EXPECT_FALSE(tool::word_list_contains_all(tool::wchars(u""), tool::wchars(u""), blanks));
}

TEST(WordList, IndexOfFromAPosition) {
  tool::wchars text(u"abcabc");
  EXPECT_EQ(tool::index_of(text, tool::wchars(u"bc"), 0), 1);
  EXPECT_EQ(tool::index_of(text, tool::wchars(u"bc"), 2), 4);
  EXPECT_EQ(tool::index_of(text, tool::wchars(u"bc"), 5), -1);  // past the last possible start
  EXPECT_EQ(tool::index_of(text, tool::wchars(u""), 0), -1);
  EXPECT_EQ(tool::index_of(text, tool::wchars(u"abcabcd"), 0), -1);
  EXPECT_EQ(tool::index_of(text, tool::wchars(u"x"), 0), -1);
  EXPECT_EQ(tool::index_of(text, tool::wchars(u"c"), 100), -1);
}

TEST(ValueForEach, ArraysMapsAndOtherTypes) {
  tool::value list = tool::value::make_array();
  for (int i : {1, 2, 3}) list.push(tool::value(i));
  std::vector<int> seen;
  EXPECT_TRUE(tool::value_for_each(list, [&](const tool::value& key, const tool::value& v) {
    EXPECT_TRUE(key.is_undefined());
    seen.push_back(v.get_int());
    return v.get_int() < 2;  // stops after the second
  }));
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));

  tool::value map = tool::value::make_map();
  map.set_item(tool::value::symbol("x"), tool::value(1));
  map.set_item(tool::value::symbol("y"), tool::value(2));
  int sum = 0, keys = 0;
  EXPECT_TRUE(tool::value_for_each(map, [&](const tool::value& key, const tool::value& v) {
    keys += key.is_undefined() ? 0 : 1;
    sum += v.get_int();
    return true;
  }));
  EXPECT_EQ(sum, 3);
  EXPECT_EQ(keys, 2);
  EXPECT_FALSE(tool::value_for_each(tool::value(5), [](const tool::value&, const tool::value&) { return true; }));
  EXPECT_FALSE(tool::value_for_each(tool::value(), [](const tool::value&, const tool::value&) { return true; }));

  tool::value s = tool::make_string_value("h\xC3\xA9", 3);
  EXPECT_EQ(s.get_string(), tool::wstring(u"h\u00e9"));
  EXPECT_EQ(s.units(), 3u);
}

}  // namespace
