// Float and Integer members: parsing, texts in both forms, min and max over arrays, limits, bit
// items, iteration and the saturating conversions.
#include "tests/vks/values/values_fixture.h"

namespace vks::testing {
namespace {

using Numbers = Values;

TEST_F(Numbers, FloatMembers) {
  const case_row rows[] = {
      {"Float.parse(\"  3.5px\")", "3.500000"},
      {"Float.parse(\"px\")", "undefined"},
      {"Float.parse(\"-1e3\")", "-1000.000000"},
      {"(0.1 + 0.2).toString()", "0.3"},
      {"(0.1 + 0.2)", "0.300000"},
      {"(2.0).toString()", "2.0"},
      {"(-0.25).toString()", "-0.25"},
      {"Float.MAX.toString()", "1.#INF"},
      {"Float.MIN.toString()", "-1.#INF"},
      {"(2.9999999999999996).toInteger()", "3"},
      {"(-1.5).toInteger()", "-1"},
      {"(1e300).toInteger()", "2147483647"},
      {"(-1e300).toInteger()", "-2147483648"},
      {"(1.5).isFinite()", "true"},
      {"Float.min(3, 1.5, [0.5, [0.25]])", "0.250000"},
      {"Float.max(1, 2.5)", "2.500000"},
      {"Float.max()", "undefined"},
      {"Float.morph(1, 3, 0.5)", "2.000000"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(value_of("Float.max(1, \"a\")"), "error 6: Wrong type - String(\"a\"), expected instance of float");
  EXPECT_EQ(value_of("Float.max(1, [])"),
            "error 6: Wrong type - undefined, expected instance of float");
}

TEST_F(Numbers, IntegerMembers) {
  const case_row rows[] = {
      {"Integer.parse(\"ff\", 0, 16)", "255"},
      {"Integer.parse(\"0x1f\", 0, 0)", "31"},
      {"Integer.parse(\"017\", 0, 0)", "15"},
      {"Integer.parse(\"0x1f\", 0, 16)", "31"},
      {"Integer.parse(\" -42 \")", "-42"},
      {"Integer.parse(\"zz\")", "undefined"},
      {"Integer.parse(\"zz\", 5)", "5"},
      {"Integer.parse(\"ffffffff\", 0, 16)", "-1"},
      {"Integer.parse(\"99999999999\")", "2147483647"},
      {"(-1).toString(16)", "ffffffff"},
      {"(8).toString(8)", "10"},
      {"(255).toString(2)", "undefined"},
      {"(5).limit(0, 3)", "3"},
      {"(5).limit(3, 0)", "undefined"},
      {"Integer.max(1, [7, 3], 5)", "7"},
      {"Integer.min(4, [[2]], 9)", "2"},
      {"Integer.max()", "undefined"},
      {"(5)[0]", "true"},
      {"(5)[1]", "false"},
      {"(-1)[31]", "true"},
      {"(5)[32]", "undefined"},
      {"Integer.MAX", "2147483647"},
      {"Integer.MIN", "-2147483648"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(value_of("Integer.max(1, 2.5)"),
            "error 6: Wrong type - Float(2.500000), expected instance of integer");
}

TEST_F(Numbers, IntegerIteration) {
  EXPECT_EQ(run("for (var i in 4) { stdout.print(i); stdout.print(\",\"); }"), "0,1,2,3,");
  EXPECT_EQ(run("for (var i in 0) stdout.print(i); stdout.print(\"done\");"), "done");
}

TEST_F(Numbers, NoInstances) {
  EXPECT_EQ(value_of("new Integer()"), "error 20: Can't create an instance");
  EXPECT_EQ(value_of("(1.5)[0]").substr(0, 8), "error 10");
}

}  // namespace
}  // namespace vks::testing
