// Image repeat words read and printed back, flow values (keywords, calls, grid templates),
// keyword lookup with "inherit", angle and fraction readers, and attribute integers and sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "html/css/flow_values.h"
#include "html/css/keyword_table.h"
#include "html/css/repeat_values.h"
#include "html/dom/attribute_numbers.h"
#include "value_dump.h"
#include "values_of.h"

namespace {

using value_test::dump;
using value_test::values_of;

TEST(RepeatValues, ReadAndPrinted) {
  struct {
    const char16_t* text;
    bool ok;
    int32_t word;
    size_t left;          // values not consumed
    const char* printed;  // the value form of the word
  } cases[] = {
      {u"no-repeat keep-ratio", true, 0x8001, 0, "[0: name no-repeat, name keep-ratio]"},
      {u"repeat-x keep-ratio", true, 2, 1, "name repeat-x"},
      {u"expand stretch-left stretch-right", true, 0x55, 0, "[0: name expand, name stretch-left, name stretch-right]"},
      {u"expand stretch-center", true, 0x105, 0, "[0: name expand]"},
      {u"expand stretch-top stretch-bottom red", true, 0xA5, 1, "[0: name expand, name stretch-top, name stretch-bottom]"},
      {u"stretch(keep-ratio)", true, 0x8004, 0, "[0: name stretch, name keep-ratio]"},
      {u"expand(stretch-top, stretch-middle, other)", true, 0x125, 0, "[0: name expand, name stretch-top]"},
      {u"repeat-y", true, 3, 0, "name repeat-y"},
      {u"expand", true, 5, 0, "name expand"},
      {u"3 repeat", false, int32_t(0x80000000u), 2, "undef"},
      {u"Repeat", false, int32_t(0x80000000u), 1, "undef"},
      {u"tile(1)", false, int32_t(0x80000000u), 1, "undef"},
  };
  for (const auto& c : cases) {
    values_of v(c.text);
    tool::slice<tool::value> rest = v.slice();
    int32_t word = 7;
    EXPECT_EQ(html::parse_background_repeat(word, rest), c.ok) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(word, c.word) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(rest.length, c.left) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(dump(html::background_repeat_to_value(word)), c.printed) << tool::string(tool::wchars(c.text)).c_str();
  }
  EXPECT_TRUE(html::repeat_has_side(0x55, html::repeat_bits::left));
  EXPECT_FALSE(html::repeat_has_side(0x55, html::repeat_bits::top));
}

TEST(FlowValues, KeywordsCallsAndGridTemplates) {
  html::flow_value flow;
  values_of grid(u"\"1 1 2\" \"3 4  x\"");
  EXPECT_TRUE(html::parse_flow(flow, grid.slice()));
  EXPECT_EQ(flow.kind, 5);
  ASSERT_TRUE(flow.parameters);
  EXPECT_EQ(dump(tool::value::make_function(flow.parameters)), "grid([0: int 1, int 1, int 2], [0: int 3, int 4, \"x\"])");

  values_of columns(u"columns(3)");
  EXPECT_TRUE(html::parse_flow(flow, columns.slice()));
  EXPECT_EQ(flow.kind, 13);
  EXPECT_EQ(dump(tool::value::make_function(flow.parameters)), "columns(int 3)");

  struct {
    const char16_t* text;
    bool ok;
    int32_t kind;
  } keywords[] = {{u"H-Flow", true, 3}, {u"vertical", true, 1}, {u"inherit", true, int32_t(0x80000001u)},
                  {u"none", false, 99}, {u"auto", false, 99}, {u"sideways", false, 99}, {u"other(1)", false, 99}};
  for (const auto& k : keywords) {
    html::flow_value f;
    f.kind = 99;
    values_of v(k.text);
    EXPECT_EQ(html::parse_flow(f, v.slice()), k.ok) << tool::string(tool::wchars(k.text)).c_str();
    EXPECT_EQ(f.kind, k.kind) << tool::string(tool::wchars(k.text)).c_str();
  }
  int32_t out = 0;
  EXPECT_TRUE(html::keyword_to_enum(out, u"INHERIT", html::keywords::flow));
  EXPECT_EQ(out, int32_t(0x80000001u));
  EXPECT_FALSE(html::keyword_to_enum(out, u"nothing", html::keywords::flow));
  EXPECT_EQ(out, int32_t(0x80000000u));
}

TEST(SmallValues, AnglesFractionsAndAttributeNumbers) {
  EXPECT_NEAR(tool::value(180).get_angle(-1), 3.141594f, 1e-6);
  EXPECT_FLOAT_EQ(tool::value::make_angle(1.25).get_angle(-1), 1.25f);
  EXPECT_FLOAT_EQ(tool::value::make_length(90000, 7).get_angle(-1), -1.0f);
  EXPECT_FLOAT_EQ(tool::value::make_currency(10000).get_angle(-1), 0.0f);
  EXPECT_FLOAT_EQ(tool::value::make_length(50000, 3).get_fraction(-1), 0.5f);
  EXPECT_FLOAT_EQ(tool::value(0.25).get_fraction(-1), 0.25f);
  EXPECT_FLOAT_EQ(tool::value(1).get_fraction(-1), -1.0f);

  struct {
    const char16_t* text;
    int32_t as_int, as_size;
  } cases[] = {
      {u"", -32768, 2147483647},      {u"120", 120, 120},           {u"50%", -32768, -50},
      {u"12px", -32768, 12},          {u"-7", -7, -7},              {u"x", -32768, 0},
      {u"99999999999", 2147483647, 2147483647},  // saturated, never undefined
      {u"-99999999999%", -32768, 2147483647},
  };
  for (const auto& c : cases) {
    int32_t n = 0, size = 0;
    html::parse_attribute_int(n, c.text);
    html::parse_attribute_size(size, c.text);
    EXPECT_EQ(n, c.as_int) << tool::string(tool::wchars(c.text)).c_str();
    EXPECT_EQ(size, c.as_size) << tool::string(tool::wchars(c.text)).c_str();
  }
}

}  // namespace
