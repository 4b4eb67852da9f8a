// Durations, angles and lengths: parsing, printing, conversions through points, interpolation
// and the operators with a unit on either side.
#include "tests/vks/values/values_fixture.h"

namespace vks::testing {
namespace {

using Units = Values;

TEST_F(Units, ParsePrintAndProperties) {
  const case_row rows[] = {
      {"Duration.parse(\"1.5s\")", "1.5s"},
      {"Duration.parse(\"250ms\")", "2.5e+02ms"},
      {"Duration.parse(\"250ms\").milliseconds", "250.000000"},
      {"Duration.parse(\"1.5s\").seconds", "1.500000"},
      {"Duration.parse(\"1.5s\").toInteger()", "1500"},
      {"Duration.parse(\"5\")", "undefined"},
      {"Duration.parse(\"5x\", 7)", "7"},
      {"Angle.parse(\"90deg\").degrees > 89.99", "true"},
      {"Angle.parse(\"90deg\").toInteger()", "89"},
      {"Angle.parse(\"1turn\").radians", "6.283100"},
      {"Angle.parse(\"100grad\").radians", "1.570700"},
      {"Angle.parse(\"2rad\")", "2rad"},
      {"Angle.parse(\"90\")", "undefined"},
      {"Length.parse(\"10\")", "10px"},
      {"Length.parse(\"2.5em\")", "2.5em"},
      {"Length.parse(\"50%\")", "50pr"},
      {"Length.parse(\"50%\").toString()", "50%"},
      {"Length.parse(\"x\", 0)", "0"},
      {"px(10).units", "px"},
      {"ch(1).units", "undefined"},
      {"rem(1).units", "rem"},
      {"fx(2, 3, 4)", "2fx"},
      {"fx(2).toString()", "2*"},
      {"pr(12.5).toInteger()", "12"},
      {"ch(3).toInteger()", "0"},
      {"Duration.parse(\"0.25s\")", "0.25s"},
      {"rad(1).degrees > 57.29", "true"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
}

TEST_F(Units, ConversionsGoThroughPoints) {
  const case_row rows[] = {
      {"Length.make(1, #in).toFloat(#px)", "96.000000"},
      {"pt(1).toFloat(#px)", "1.333000"},
      {"px(96).toFloat(#in)", "1.000000"},
      {"cm(2.54).toFloat(#mm)", "25.400000"},
      {"pc(1).toFloat(#pt)", "12.000000"},
      {"dip(96).toFloat(#in)", "1.000000"},
      {"em(2).toFloat(#px)", "2.000000"},
      {"em(2).toFloat(#px, 9)", "9"},
      {"em(2).toFloat()", "2.000000"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(value_of("px(1).toFloat(#rem)"), "error 6: Wrong type - rem, expected instance of only unit symbol");
}

// A 32-bit product of in × 72 × ppi would wrap for large lengths; the 64-bit one saturates.
TEST_F(Units, LargeConversionsSaturate) {
  EXPECT_EQ(value_of("Length.make(2000000, #in).toFloat(#px)"), "2147483.647000");
  EXPECT_EQ(value_of("Length.make(20000, #in).toFloat(#px)"), "1920000.000000");
}

TEST_F(Units, MakeAndConstructorErrors) {
  EXPECT_EQ(value_of("Length.make(3, #mm)"), "3mm");
  EXPECT_EQ(value_of("length(1.5, #em)"), "1.5em");
  EXPECT_EQ(value_of("Length.make(1, #rem)"),
            "error 6: Wrong type - rem, expected instance of only unit symbol");
  EXPECT_EQ(value_of("Length.make(1, \"px\")"),
            "error 6: Wrong type - String(\"px\"), expected instance of Symbol");
  EXPECT_EQ(value_of("px(\"1\")"),
            "error 6: Wrong type - String(\"1\"), expected instance of only integer or float");
  // Payloads beyond 32 bits saturate, and NaN gives 0.
  EXPECT_EQ(value_of("px(1e300).toInteger()"), "2147483");
  EXPECT_EQ(value_of("px(-1e300).toInteger()"), "-2147483");
}

TEST_F(Units, Arithmetic) {
  const case_row rows[] = {
      {"Duration.parse(\"250ms\") + 10", "0.26s"},
      {"(Duration.parse(\"250ms\") + 10).milliseconds", "260.000000"},
      {"(Duration.parse(\"1s\") + 10).milliseconds", "11000.000000"},
      {"(Duration.parse(\"1s\") - 1).milliseconds", "0.000000"},
      {"(Duration.parse(\"1s\") - 0.5).milliseconds", "500.000000"},
      {"(Duration.parse(\"1s\") * 3).milliseconds", "3000.000000"},
      {"(Duration.parse(\"1s\") / 0).milliseconds", "0.000000"},
      {"(Duration.parse(\"1s\") + Duration.parse(\"20ms\")).milliseconds", "1020.000000"},
      {"(Duration.parse(\"1s\") - Duration.parse(\"20ms\")).milliseconds", "980.000000"},
      {"(deg(90) + 90).degrees > 179.98", "true"},
      {"(deg(90) - 90).radians", "0.000000"},
      {"(rad(1) + 1.0).radians", "2.000000"},
      {"(deg(90) / 0).radians", "0.000000"},
      {"em(1) + 2", "3em"},
      {"em(3) - 1", "2em"},
      {"em(3) * 2", "6em"},
      {"em(3) / 2", "1.5em"},
      {"em(3) / 0", "0em"},
      {"em(7) % 3", "1em"},
      {"em(7) % 0", "0em"},
      {"em(1) + 0.5", "1.5em"},
      {"em(1) / 0.0", "0em"},
      {"px(1) + Length.make(1, #in)", "97px"},
      {"Length.make(1, #in) - px(48)", "0.5in"},
      {"2 + em(1)", "3em"},
      {"3 * em(2)", "6em"},
      {"5 - em(1)", "4em"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
}

TEST_F(Units, IncompatibleOperands) {
  EXPECT_EQ(value_of("em(1) + px(1)"),
            "error 6: Wrong type - Length(1px), expected instance of length conversion is unavailable");
  EXPECT_EQ(value_of("em(1) * em(1)"),
            "error 39: '*' - incompatible operands Length(1em) and Length(1em)");
  EXPECT_EQ(value_of("deg(1) % 2"),
            "error 39: '%' - incompatible operands Angle(0.0174rad) and Integer(2)");
  EXPECT_EQ(value_of("Duration.parse(\"1s\") & 2"),
            "error 39: '&' - incompatible operands Duration(1.0000s) and Integer(2)");
}

// Two lengths compare with the right one converted to the left's unit; units with no conversion
// between them have no order and are never equal.
TEST_F(Units, ComparisonsConvertTheRightOperand) {
  const case_row rows[] = {
      {"Length.make(1, #in) == px(96)", "true"},
      {"px(96) == Length.make(1, #in)", "true"},
      {"Length.make(1, #in) > px(95)", "true"},
      {"px(97) > Length.make(1, #in)", "true"},
      {"pt(72) <= Length.make(1, #in)", "true"},
      {"cm(2.54) == mm(25.4)", "true"},
      {"em(1) == px(1)", "false"},
      {"em(1) != px(1)", "true"},
      {"em(2) > em(1)", "true"},
      {"pr(50) < pr(60)", "true"},
      {"deg(90) > rad(1)", "true"},
      {"Duration.parse(\"1s\") == Duration.parse(\"1000ms\")", "true"},
      {"Duration.parse(\"900ms\") < Duration.parse(\"1s\")", "true"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(value_of("em(1) < px(2)"),
            "error 39: '<' - incompatible operands Length(1em) and Length(2px)");
  EXPECT_EQ(value_of("em(1) >= px(2)"),
            "error 39: '>=' - incompatible operands Length(1em) and Length(2px)");
}

TEST_F(Units, Morph) {
  const case_row rows[] = {
      {"Length.morph(px(0), em(2), 0.5)", "1em"},
      {"Length.morph(px(10), em(0), 0.5)", "5px"},
      {"Length.morph(px(10), px(20), 0.25)", "12.5px"},
      {"Duration.morph(Duration.parse(\"1s\"), Duration.parse(\"3s\"), 0.5).milliseconds",
       "2000.000000"},
      {"Angle.morph(rad(0), rad(2), 0.5).radians", "1.000000"},
  };
  for (const case_row& row : rows) EXPECT_EQ(value_of(row.expr), row.expected) << row.expr;
  EXPECT_EQ(value_of("Length.morph(px(1), em(2), 0.5)"),
            "error 31: Length.morph - incompatible values");
}

TEST_F(Units, NoInstancesAndSourceForms) {
  EXPECT_EQ(value_of("new Duration()"), "error 20: Can't create an instance");
  EXPECT_EQ(value_of("[Duration.parse(\"1.5s\"), deg(90), Length.parse(\"50%\"), em(0) - em(0)]"),
            "1.5s,90deg,50pr,0em");
  EXPECT_EQ(value_of("Length.parse(\"auto\", 1)"), "1");
}

}  // namespace
}  // namespace vks::testing
