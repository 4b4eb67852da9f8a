// Taking one dictionary's pairs into another: positional items stay in order, keys are replaced,
// and a copied call record owns its own arguments.
#include <gtest/gtest.h>

#include "tool/dictionary.h"
#include "tool/function_value.h"
#include "tool/value.h"

namespace {

using dict = tool::dictionary<tool::value, tool::value, 11>;

TEST(DictionaryAssign, KeepsPositionalItemsAndReplacesKeys) {
  dict src, dst;
  src.push(tool::value(), tool::value(1));
  src[tool::value(u"k")] = tool::value(2);
  src.push(tool::value(), tool::value(3));
  for (int i = 0; i < 6; ++i) src.push(tool::value(), tool::value(10 + i));  // buckets from six on
  dst[tool::value(u"k")] = tool::value(-1);
  dst.push(tool::value(), tool::value(0));
  dst.assign(src);
  ASSERT_EQ(dst.size(), 10u);
  EXPECT_EQ(dst.key_at(0), tool::value(u"k"));
  EXPECT_EQ(dst.value_at(0), tool::value(2));
  const int positional[] = {0, 1, 3, 10, 11, 12, 13, 14, 15};
  for (int i = 1; i < 10; ++i) {
    EXPECT_TRUE(dst.key_at(i).is_undefined()) << i;
    EXPECT_EQ(dst.value_at(i), tool::value(positional[i - 1])) << i;
  }
  dst.assign(dst);
  EXPECT_EQ(dst.size(), 10u);
}

TEST(DictionaryAssign, CopiedCallOwnsItsArguments) {
  tool::function_value f(u"rgb");
  f.append(tool::value(), tool::value(1));
  f.append(tool::value(u"a"), tool::value(2));
  tool::function_value g(f);
  EXPECT_EQ(g.name, tool::wstring(u"rgb"));
  EXPECT_EQ(g.ref_count(), 0);
  ASSERT_EQ(g.params.size(), 2u);
  EXPECT_TRUE(g.params.key_at(0).is_undefined());
  EXPECT_EQ(g.params.value_at(1), tool::value(2));
  g.params.value_at(0) = tool::value(9);
  EXPECT_EQ(f.params.value_at(0), tool::value(1));
}

}  // namespace
