// Scalar base-library values as script words.
#include "vks/runtime/tool_value.h"

#include "runtime_fixture.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

using ToolValue = Machine;

TEST_F(ToolValue, Scalars) {
  EXPECT_EQ(to_script_value(vm, tool::value(int32_t(-5))), int_value(-5));
  EXPECT_EQ(to_script_value(vm, tool::value(2.5)), float_value(2.5));
  EXPECT_EQ(to_script_value(vm, tool::value(true)), TRUE_VALUE);
  EXPECT_EQ(to_script_value(vm, tool::value()), UNDEFINED_VALUE);
  EXPECT_EQ(to_script_value(vm, tool::value::make_null()), NULL_VALUE);
  EXPECT_EQ(to_script_value(vm, tool::value::make_currency(12500)), float_value(1.25));
  EXPECT_EQ(to_script_value(vm, tool::value(u"name", tool::value::string_symbol)), symbol_of("name"));
  value s = to_script_value(vm, tool::value(u"text"));
  ASSERT_TRUE(is_string(s));
  EXPECT_EQ(printed(vm, s), "text");
  EXPECT_EQ(to_script_value(vm, tool::value::make_length(2000, 9)), unit_value(tag_length, 2000, 9));
  EXPECT_EQ(to_script_value(vm, tool::value::make_angle(1.5708, 1)), unit_value(tag_angle, 15708, 1));
  EXPECT_EQ(to_script_value(vm, tool::value::make_duration(0.01, 1)), unit_value(tag_duration, 10, 1));
  EXPECT_EQ(error_of([&] { to_script_value(vm, tool::value::make_array(2)); }), err_not_supported);
}

}  // namespace
}  // namespace vks::testing
