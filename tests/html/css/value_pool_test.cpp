// The process-wide style value pool: equal values yield one stored block.
#include "html/css/value_pool.h"

#include <gtest/gtest.h>

namespace {

TEST(ValuePool, EqualValuesShareOneStoredValue) {
  tool::value a = tool::value(tool::wstring(u"\u201C")), b = tool::value(tool::wstring(u"\u201C"));
  tool::value pa = html::value_pool_intern(a), pb = html::value_pool_intern(b);
  EXPECT_TRUE(tool::value::equal(pa, a));
  EXPECT_EQ(pa.get_chars().start, pb.get_chars().start) << "the second intern returns the first copy";
  tool::value n = html::value_pool_intern(tool::value(42));
  EXPECT_EQ(n.get_int(), 42);
  EXPECT_FALSE(tool::value::equal(n, pa));
}

}  // namespace
