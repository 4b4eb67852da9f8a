// Text to value: parse_auto's order of kinds and parse_number_with_unit's suffixes and limits.
#include <gtest/gtest.h>

#include <climits>

#include "tool/date_time.h"
#include "tool/units.h"
#include "tool/value.h"

namespace {

using tool::value;
using tool::wchars;

// What a parsed value should be: its type, its units and its number (int, thousandths of a
// length, or the double of a float, angle or duration); strings compare their text.
struct expect {
  const char16_t* text;
  uint32_t type;
  uint32_t units;
  double number;
  const char16_t* string = nullptr;
};

void check(const value& v, const expect& e) {
  SCOPED_TRACE(testing::Message() << "text #" << tool::string(wchars(e.text)).c_str() << "#");
  ASSERT_EQ(v.type(), e.type);
  switch (e.type) {
    case value::t_int:
    case value::t_length:
      EXPECT_EQ(v.units(), e.units);
      EXPECT_EQ(int32_t(uint32_t(v.payload())), int32_t(e.number));
      break;
    case value::t_float:
    case value::t_angle:
    case value::t_duration:
      EXPECT_EQ(v.units(), e.units);
      EXPECT_NEAR(v.get_double(), e.number, 1e-6);
      break;
    case value::t_bool: EXPECT_EQ(v.payload() != 0, e.number != 0); break;
    case value::t_string: EXPECT_TRUE(v.get_string() == tool::wstring(wchars(e.string))); break;
    default: break;
  }
}

TEST(ValueParse, NumberWithUnitSuffixes) {
  const double rad = 1 / 57.2957795;
  const expect cases[] = {
      {u"42", value::t_int, 0, 42},
      {u"-7", value::t_int, 0, -7},
      {u"2.5", value::t_float, 0, 2.5},
      {u"12px", value::t_length, tool::unit_px, 12000},
      {u"-1.5px", value::t_length, tool::unit_px, -1500},
      {u"0.5em", value::t_length, tool::unit_em, 500},
      {u"2ex", value::t_length, tool::unit_ex, 2000},
      {u"50%", value::t_length, tool::unit_percent, 50000},
      {u"50%%", value::t_length, tool::unit_star, 500},
      {u"3*", value::t_length, tool::unit_star, 3000},
      {u"2fx", value::t_length, tool::unit_star, 2000},
      {u"10pt", value::t_length, tool::unit_pt, 10000},
      {u"1pc", value::t_length, tool::unit_pc, 1000},
      {u"4pr", value::t_length, tool::unit_percent, 4000},
      {u"1in", value::t_length, tool::unit_in, 1000},
      {u"2cm", value::t_length, tool::unit_cm, 2000},
      {u"3mm", value::t_length, tool::unit_mm, 3000},
      {u"5dip", value::t_length, tool::unit_dip, 5000},
      {u"1vw", value::t_length, tool::unit_vw, 1000},
      {u"1vh", value::t_length, tool::unit_vh, 1000},
      {u"3vmin", value::t_length, tool::unit_vmin, 3000},
      {u"4vmax", value::t_length, tool::unit_vmax, 4000},
      {u"1.2345px", value::t_length, tool::unit_px, 1234},  // truncated
      {u"12pxabc", value::t_length, tool::unit_px, 12000},   // past the suffix is ignored
      {u"90deg", value::t_angle, tool::angle_deg, 90 * rad},
      {u"2rad", value::t_angle, tool::angle_rad, 2},
      {u"100grad", value::t_angle, tool::angle_grad, 100 * 0.015707963},
      {u"1turn", value::t_angle, tool::angle_turn, 360 * rad},
      {u"2s", value::t_duration, tool::duration_s, 2},
      {u"250ms", value::t_duration, tool::duration_ms, 0.25},
      {u"1e3px", value::t_length, tool::unit_px, 1000000},
      {u"1e30px", value::t_length, tool::unit_px, INT32_MAX},  // held, not wrapped
      {u"-1e30px", value::t_length, tool::unit_px, INT32_MIN},
      {u"99999999999", value::t_float, 0, 99999999999.0},     // too big for an int
      {u"12 px", value::t_undefined, 0, 0},
      {u"12qq", value::t_undefined, 0, 0},
      {u"12PX", value::t_undefined, 0, 0},  // suffixes are case-sensitive
      {u".5em", value::t_undefined, 0, 0},
      {u"px", value::t_undefined, 0, 0},
      {u"-", value::t_undefined, 0, 0},
      {u"", value::t_undefined, 0, 0},
  };
  for (const expect& e : cases) check(value::parse_number_with_unit(wchars(e.text)), e);
}

TEST(ValueParse, AutoPicksTheMostSpecificValue) {
  const expect cases[] = {
      {u"42", value::t_int, 0, 42},
      {u" 7 ", value::t_int, 0, 7},
      {u"-2147483648", value::t_int, 0, INT32_MIN},
      {u"2147483648", value::t_float, 0, 2147483648.0},
      {u"4.2", value::t_float, 0, 4.2},
      {u".5", value::t_float, 0, 0.5},
      {u"1e3", value::t_float, 0, 1000},
      {u"true", value::t_bool, 0, 1},
      {u"false", value::t_bool, 0, 0},
      {u"null", value::t_null, 0, 0},
      {u"True", value::t_string, 0, 0, u"True"},
      {u"12px", value::t_length, tool::unit_px, 12000},
      {u"0.5em", value::t_length, tool::unit_em, 500},
      {u".5em", value::t_string, 0, 0, u".5em"},
      {u"3vmin", value::t_length, tool::unit_vmin, 3000},
      {u"1.5s", value::t_duration, tool::duration_s, 1.5},
      {u"   ", value::t_string, 0, 0, u"   "},
      {u" hello ", value::t_string, 0, 0, u" hello "},  // the untrimmed text
      {u"12qq", value::t_string, 0, 0, u"12qq"},
      {u"", value::t_undefined, 0, 0},
  };
  for (const expect& e : cases) check(value::parse_auto(wchars(e.text)), e);
}

TEST(ValueParse, AutoReadsIsoDatesAndTimesWithTheirParts) {
  int64_t ticks = 0;
  unsigned parts = 0;
  ASSERT_TRUE(tool::date_time::parse_iso(wchars(u"2023-05-01"), ticks, parts));
  value d = value::parse_auto(wchars(u" 2023-05-01 "));
  ASSERT_TRUE(d.is_date());
  EXPECT_EQ(d.get_int64(), ticks);
  EXPECT_EQ(d.units(), parts);
  EXPECT_TRUE(d.units() & tool::DT_HAS_DATE);

  value t = value::parse_auto(wchars(u"06:07"));
  ASSERT_TRUE(t.is_date());
  EXPECT_TRUE(t.units() & tool::DT_HAS_TIME);
  EXPECT_FALSE(t.units() & tool::DT_HAS_DATE);
}

}  // namespace
