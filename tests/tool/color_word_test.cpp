// Colour words read from values and the text of direct colour words.
#include "tool/color_word.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/value.h"

namespace {

using gool::color_v;
using tool::value;

TEST(ColorWord, FromValue) {
  EXPECT_EQ(color_v::from_value(value::make_color(0x80112233)), 0x80112233u);
  EXPECT_EQ(color_v::from_value(value::make_null()), color_v::none);
  EXPECT_EQ(color_v::from_value(value::make_null(0xFFFF)), color_v::inherit);
  EXPECT_EQ(color_v::from_value(value()), color_v::none);
  EXPECT_EQ(color_v::from_value(value(5)), color_v::none);
  EXPECT_EQ(color_v::special(3), 0xC003000000000000u);
}

TEST(ColorWord, Print) {
  const std::pair<uint64_t, std::u16string> cases[] = {
      {color_v::none, u""},
      {0x000000FF, u"rgb(255,0,0)"},
      {0xFFFFFFFF, u"transparent"},
      {0x7F0000FF, u"rgba(255,0,0,50%)"},  // alpha 128
      {0x80000000, u"rgba(0,0,0,49%)"},    // alpha 127
      {color_v::inherit, u"rgb(0,0,0)"},   // special words show their low 32 bits
  };
  for (const auto& [word, text] : cases) {
    tool::wstring s = gool::color_print(word);
    EXPECT_EQ(std::u16string(s.c_str(), s.length()), text);
  }
}

}  // namespace
