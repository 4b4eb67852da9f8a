// Array pop and call matching on values.
#include "tool/value_calls.h"

#include <gtest/gtest.h>

#include "tool/function_value.h"

namespace {

tool::value call(const char16_t* name, std::initializer_list<tool::value> args) {
  tool::value f = tool::value::make_function(tool::wchars(name));
  for (const tool::value& a : args) f.get_map()->append(tool::value(), a);
  return f;
}

TEST(ValueCalls, PopBack) {
  tool::value a = tool::value::make_array();
  a.push(tool::value(int32_t(1)));
  a.push(tool::value(u"two"));
  EXPECT_TRUE(tool::pop_back(a) == tool::value(u"two"));
  EXPECT_EQ(a.size(), 1u);
  EXPECT_TRUE(tool::pop_back(a) == tool::value(int32_t(1)));
  EXPECT_TRUE(tool::pop_back(a).is_undefined());
  tool::value n(int32_t(5));
  EXPECT_TRUE(tool::pop_back(n).is_undefined());
}

TEST(ValueCalls, MatchByNameAndArgumentCount) {
  tool::wstring a, b;
  tool::string narrow;
  tool::value url = call(u"url", {tool::value(u"a.png")});
  EXPECT_TRUE(tool::match_call(url, u"url", a));
  EXPECT_TRUE(a == u"a.png");
  EXPECT_TRUE(tool::match_call(url, u"url", narrow));
  EXPECT_TRUE(narrow == "a.png");
  EXPECT_FALSE(tool::match_call(url, u"URL", a));
  EXPECT_FALSE(tool::match_call(url, u"url", a, b));
  tool::value pair = call(u"image-map", {tool::value(u"m"), tool::value(int32_t(3))});
  EXPECT_TRUE(tool::match_call(pair, u"image-map", a, b));
  EXPECT_TRUE(a == u"m");
  EXPECT_TRUE(b == u"3");
  EXPECT_FALSE(tool::match_call(pair, u"image-map", a));
  int seen = 0;
  EXPECT_TRUE(tool::match_call(url, u"url", [&](const tool::value& v) { return ++seen, v.is_string(); }));
  EXPECT_FALSE(tool::match_call(url, u"url", [&](const tool::value&) { return false; }));
  EXPECT_FALSE(tool::match_call(tool::value(u"url"), u"url", a));
  EXPECT_EQ(seen, 1);
}

}  // namespace
