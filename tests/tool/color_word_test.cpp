// The colour word's fields, function references and text form.
#include "tool/color_word.h"

#include <gtest/gtest.h>

#include <string>

#include "tool/function_value.h"
#include "tool/handle.h"
#include "tool/value.h"

namespace {

namespace cw = gool::color_word;

std::u16string text(uint64_t word) {
  tool::wstring s = gool::color_print(word);
  return std::u16string(s.c_str(), s.length());
}

TEST(ColorWord, Fields) {
  EXPECT_EQ(cw::special(3), 0xC003000000000000u);
  EXPECT_EQ(cw::special(0x1FF), 0xC0FF000000000000u);  // codes keep their low byte
  EXPECT_EQ(cw::variable(0x4001, 0x112233), 0x4001000000112233u);  // atoms keep 14 bits
  EXPECT_EQ(cw::code(cw::variable(77, 0)), 77u);
  EXPECT_EQ(cw::direct(255, 0, 0, 255), 0xFFu);
  EXPECT_EQ(cw::direct(1, 2, 3, 0), 0xFF030201u);
  EXPECT_EQ(cw::function_of(0x12345678), nullptr);
}

TEST(ColorWord, Print) {
  const std::pair<uint64_t, std::u16string> cases[] = {
      {cw::none, u""},
      {0x000000FF, u"rgb(255,0,0)"},
      {cw::transparent, u"transparent"},
      {0x7F0000FF, u"rgba(255,0,0,50%)"},  // alpha 128
      {0x80000000, u"rgba(0,0,0,49%)"},    // alpha 127
      {cw::inherit, u"rgb(0,0,0)"},        // special words show their low 32 bits
  };
  for (const auto& [word, expected] : cases) EXPECT_EQ(text(word), expected);
}

TEST(ColorWord, FunctionWordsCountTheirReference) {
  tool::handle<tool::function_value> f(new tool::function_value(u"tint"));
  f->append(tool::value(), tool::value(1));
  uint64_t w = cw::of_function(f);
  ASSERT_EQ(cw::tag(w), 2u);
  EXPECT_EQ(cw::function_of(w), f.ptr());
  cw::add_ref(w);
  EXPECT_EQ(f->ref_count(), 2);
  EXPECT_EQ(text(w), u"tint(1)");
  cw::release(w);
  EXPECT_EQ(f->ref_count(), 1);
  cw::add_ref(0x1234);  // plain words hold nothing
  cw::release(cw::none);
}

}  // namespace
