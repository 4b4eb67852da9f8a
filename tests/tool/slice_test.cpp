// Slices: construction from NUL-terminated text, equality from the end, advancing and sub-ranges.
#include "tool/slice.h"

#include <gtest/gtest.h>

namespace {

TEST(Slice, EmptyFormsHaveNullPointer) {
  EXPECT_EQ(tool::wchars().start, nullptr);
  EXPECT_EQ(tool::wchars(u"").start, nullptr);
  EXPECT_EQ(tool::chars(static_cast<const char*>(nullptr)).length, 0u);
  EXPECT_EQ(tool::chars("abc", 0).start, nullptr);
}

TEST(Slice, EqualityAndAdvance) {
  tool::wchars s(u"hello world");
  EXPECT_EQ(s.length, 11u);
  EXPECT_TRUE(s.sub(6) == tool::wchars(u"world"));
  EXPECT_FALSE(s.sub(0, 5) == tool::wchars(u"hellO"));
  s.advance(6, 2);
  EXPECT_TRUE(s == tool::wchars(u"wor"));
  s.advance(10, 10);
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.start, nullptr);
  EXPECT_TRUE(tool::chars("ab").sub(5).empty());
}

}  // namespace
