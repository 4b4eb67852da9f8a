// Length text: every unit suffix, the width()/height() forms, the zero length and the keywords,
// and what unknown units and keywords print.
#include "tool/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::u16string text(tool::wchars s) { return std::u16string(s.start ? s.start : u"", s.length); }

TEST(LengthText, UnitsAndKeywords) {
  struct {
    int32_t n;
    uint32_t unit;
    const char16_t* out;
  } cases[] = {
      {2500, tool::unit_em, u"2.5em"},
      {50000, tool::unit_width_percent, u"width(50%)"},
      {-12500, tool::unit_height_percent, u"height(-12.5%)"},
      {0, tool::unit_zero, u"0"},
      {7000, tool::unit_zero, u"0"},
      {5, tool::unit_keyword, u"medium"},
      {-1, tool::unit_keyword, u"smaller"},
      {23, tool::unit_keyword, u"system-border-3d-width"},
      {16, tool::unit_keyword, u"{not a length unit}"},
      {24, tool::unit_keyword, u"{not a length unit}"},
      {-2, tool::unit_keyword, u"{not a length unit}"},
      {INT32_MIN, tool::unit_keyword, u"{not a length unit}"},
      {1000, 0, u"{not a length unit}"},
      {1000, 5, u"{not a length unit}"},
      {1000, 15, u"{not a length unit}"},
      {1000, 25, u"{not a length unit}"},
      {1000, 0xFFFFFFFF, u"{not a length unit}"},
      {1, tool::unit_ex, u"0.001ex"},
      {100000, tool::unit_percent, u"100%"},
      {1000, tool::unit_star, u"1*"},
      {-250, tool::unit_px, u"-0.25px"},
      {3000, tool::unit_in, u"3in"},
      {3000, tool::unit_cm, u"3cm"},
      {3000, tool::unit_mm, u"3mm"},
      {3000, tool::unit_pt, u"3pt"},
      {3000, tool::unit_pc, u"3pc"},
      {3000, tool::unit_dip, u"3dip"},
      {3000, tool::unit_vw, u"3vw"},
      {3000, tool::unit_vh, u"3vh"},
      {3000, tool::unit_vmin, u"3vmin"},
      {3000, tool::unit_vmax, u"3vmax"},
      {3000, tool::unit_rem, u"3rem"},
      {3000, tool::unit_ppx, u"3ppx"},
      {3000, tool::unit_ch, u"3ch"},
      {INT32_MIN, tool::unit_width_percent, u"width(-2147483.648%)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(tool::length_to_wchars(c.n, c.unit)), c.out) << c.n << " unit " << c.unit;
}

TEST(LengthText, StringForms) {
  EXPECT_EQ(text(tool::length_to_string(2500, tool::unit_em)), u"2.5em");
  EXPECT_EQ(text(tool::fixed3_to_wchars(1500)), u"1.5");
  EXPECT_EQ(text(tool::fixed3_to_wchars(-250, u"calc(", u"px)")), u"calc(-0.25px)");
}

// Angles and durations print through the formatting engine's "%.2g", which never uses exponents:
// pi radians in degrees is "180deg", not "1.8e+02deg".
TEST(AngleAndDurationText, TwoDecimalsWithoutExponents) {
  const double pi = 3.14159265358979;
  struct {
    double v;
    uint32_t unit;
    const char16_t* out;
  } angles[] = {
      {pi, tool::angle_deg, u"180deg"},
      {pi / 2, tool::angle_rad, u"1.57rad"},
      {pi, tool::angle_grad, u"200grad"},
      {pi / 2, tool::angle_turn, u"0.25turn"},
      {-pi / 4, tool::angle_deg, u"-45deg"},
      {1.0, 9, u"1rad"},  // an unknown unit shows radians
      {1e300, tool::angle_rad, nullptr},
      {std::nan(""), tool::angle_deg, u"#NANdeg"},
  };
  for (const auto& c : angles) {
    std::u16string s = text(tool::angle_to_string(c.v, c.unit));
    if (c.out)
      EXPECT_EQ(s, c.out) << c.v;
    else  // every integer digit, no exponent
      EXPECT_EQ(s.size(), 301u + 3u);
  }
  EXPECT_EQ(text(tool::duration_to_string(1.5, tool::duration_s)), u"1.5s");
  EXPECT_EQ(text(tool::duration_to_string(1.5, tool::duration_ms)), u"1500ms");
  EXPECT_EQ(text(tool::duration_to_string(0.0125, tool::duration_ms)), u"12.5ms");
}

}  // namespace
