// Clamped sub-slices, sub-slices counted from either end, splitting, clamped inserts, moving an
// item to the front and finding strings among slices and strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool/slice_ops.h"

namespace {

std::u16string str(tool::wchars s) { return std::u16string(s.start ? s.start : u"", s.length); }

TEST(SliceOps, ClampedSubSlices) {
  tool::array<char16_t> five(tool::wchars(u"abcde"));
  struct row {
    ptrdiff_t start, end;
    const char16_t* expected;
  } rows[] = {{-3, 99, u"abcde"}, {7, 9, u""}, {1, 3, u"bc"}, {3, 1, u""}, {0, 0, u""}, {4, 5, u"e"}};
  for (const row& r : rows) EXPECT_EQ(str(tool::sub_slice(five, r.start, r.end)), r.expected) << r.start << " " << r.end;
  EXPECT_EQ(str(tool::tail_slice(five, 2)), u"cde");
  EXPECT_EQ(str(tool::tail_slice(five, -2)), u"abcde");
  EXPECT_EQ(str(tool::tail_slice(five, 9)), u"");
  EXPECT_EQ(str(tool::sub_slice(tool::array<char16_t>(), 0, 3)), u"");

  struct sub_row {
    ptrdiff_t start, count;
    const char16_t* expected;
  } subs[] = {{-2, -1, u"ef"}, {6, 1, u""}, {0, 2, u"ab"}, {4, 10, u"ef"}, {-7, 1, u""}, {-6, 1, u"a"}, {2, 0, u""}};
  for (const sub_row& r : subs)
    EXPECT_EQ(str(tool::sub(tool::wchars(u"abcdef"), r.start, r.count)), r.expected) << r.start << " " << r.count;
}

TEST(SliceOps, Splitting) {
  tool::chars head, tail;
  EXPECT_TRUE(tool::split_at(tool::chars("key=va=lue"), '=', head, tail));
  EXPECT_EQ(std::string(head.start, head.length), "key");
  EXPECT_EQ(std::string(tail.start, tail.length), "va=lue");
  EXPECT_FALSE(tool::split_at(tool::chars("none"), '=', head, tail));
  EXPECT_TRUE(tool::ends_with_bang(tool::chars("x!")));
  EXPECT_FALSE(tool::ends_with_bang(tool::chars("!x")));
  EXPECT_FALSE(tool::ends_with_bang(tool::chars("")));

  tool::array<tool::string> out;
  out.push(tool::string("kept"));
  tool::split(tool::string(",a b,,c "), tool::chars(", "), out);
  std::vector<std::string> got;
  for (const tool::string& s : out) got.push_back(s.c_str());
  EXPECT_EQ(got, (std::vector<std::string>{"kept", "a", "b", "c"}));
}

TEST(SliceOps, InsertsAndRotation) {
  tool::array<int> a{1, 2, 3};
  EXPECT_EQ(tool::insert_at(a, -5, 0), 0u);
  EXPECT_EQ(tool::insert_at(a, 2, 9), 2u);
  EXPECT_EQ(tool::insert_at(a, 99, 7), 5u);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 1, 9, 2, 3, 7}));

  int x = 1, y = 2;
  tool::array<int*> p;
  EXPECT_EQ(tool::push_front(p, &x), 0u);
  EXPECT_EQ(tool::push_front(p, &y), 0u);
  EXPECT_EQ(p[0], &y);
  EXPECT_EQ(p[1], &x);

  int items[5] = {10, 11, 12, 13, 14};
  tool::rotate_to_front(items, 4);
  EXPECT_EQ(std::vector<int>(items, items + 5), (std::vector<int>{13, 10, 11, 12, 14}));
  tool::rotate_to_front(items, 1);
  EXPECT_EQ(items[0], 13);
}

TEST(SliceOps, IndexOfStrings) {
  tool::array<tool::chars> slices{tool::chars("ab"), tool::chars("abc"), tool::chars("abc")};
  EXPECT_EQ(tool::array_index_of_slice(slices, tool::string("abc")), 1);
  EXPECT_EQ(tool::array_index_of_slice(slices, tool::string("a")), -1);
  tool::array<tool::string> strings{tool::string("xbc"), tool::string("abc"), tool::string("ab")};
  EXPECT_EQ(tool::array_index_of_string(strings, tool::chars("abc")), 1);
  EXPECT_EQ(tool::array_index_of_string(strings, tool::chars("ab")), 2);
  EXPECT_EQ(tool::array_index_of_string(strings, tool::chars("")), -1);
}

}  // namespace
