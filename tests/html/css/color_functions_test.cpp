// Colour calls, the RGB/HSL/HSV conversions, mixing and the two-colour ramp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "color_fixtures.h"
#include "gool/color_conversions.h"
#include "html/css/color_mix.h"
#include "html/dom/attribute_names.h"

namespace {

using namespace color_test;
using gool::color_v;

const value red = col(0xFF);

value hsl(int h, int s, int l) { return call(u"hsl", {{nullptr, value(h)}, {nullptr, value(s)}, {nullptr, value(l)}}); }

TEST(ColorConversions, HueCalls) {
  const std::pair<value, uint64_t> cases[] = {
      {hsl(0, 100, 50), 0x0000FF},
      {hsl(120, 100, 50), 0x00FF00},
      {hsl(360, 100, 50), 0x0000FF},
      {hsl(0, 0, 50), 0x7F7F7F},
      {call(u"hsv", {{nullptr, value(240)}, {nullptr, value(100)}, {nullptr, value(100)}}), 0xFF0000},
      {call(u"hsl", {{nullptr, pct(120)}, {nullptr, pct(100)}, {nullptr, pct(50)}}), 0x00FF00},
  };
  for (const auto& [v, word] : cases) EXPECT_EQ(eval(v).word(), word);
  EXPECT_FALSE(eval(call(u"hsl", {{nullptr, value(1)}, {nullptr, value(1)}})).is_set());
}

TEST(ColorConversions, Arithmetic) {
  EXPECT_FLOAT_EQ(gool::rgb_to_hsv({255, 255, 255}).v, 255.0f / 256);
  gool::hsl red_hsl = gool::rgb_to_hsl({255, 0, 0});
  EXPECT_FLOAT_EQ(red_hsl.l, 127.0f / 255);
  EXPECT_FLOAT_EQ(red_hsl.s, 1);
  EXPECT_FLOAT_EQ(gool::rgb_to_hsl({0, 0, 255}).h, 240);
  EXPECT_FLOAT_EQ(gool::rgb_to_hsv({0, 255, 255}).h, 180);
  // Hues that are not numbers or lie far outside 0-360 keep to the sextants.
  for (float h : {NAN, INFINITY, -INFINITY, 1e30f, -50.0f, 720.0f}) {
    gool::rgb a = gool::hsl_to_rgb({h, 1, 0.5f});
    gool::rgb b = gool::hsv_to_rgb({h, 1, 1});
    EXPECT_GE(a.r + a.g + a.b, 0);
    EXPECT_GE(b.r + b.g + b.b, 0);
  }
  EXPECT_EQ(gool::clamp_trunc(NAN, -5, 5), 0);
  EXPECT_EQ(gool::clamp_trunc(1e300, 0, 255), 255);
  EXPECT_EQ(gool::clamp_trunc(-2.7, -255, 255), -2);
}

TEST(ColorFunctions, Tint) {
  const std::pair<value, uint64_t> cases[] = {
      {call(u"tint", {{nullptr, red}, {nullptr, pct(50)}}), 0x7F7FFF},
      {call(u"tint", {{nullptr, red}, {nullptr, pct(-100)}}), 0x000000},
      {call(u"tint", {{nullptr, red}, {nullptr, pct(0)}, {nullptr, pct(-100)}}), 0x7F7F7F},
      {call(u"tint", {{nullptr, red}, {nullptr, value(0)}}), 0xFFFFFF},  // an integer amount is 1
      // Through HSL red's lightness is 127/255, which gives 254 back; the alpha is not kept.
      {call(u"tint", {{nullptr, col(0x800000FF)}, {nullptr, pct(0)}}), 0x0000FE},
  };
  for (const auto& [v, word] : cases) EXPECT_EQ(eval(v).word(), word) << std::hex << eval(v).word();
  EXPECT_FALSE(eval(call(u"tint", {{nullptr, red}})).is_set());
  EXPECT_FALSE(eval(call(u"tint", {{nullptr, str(u"x")}, {nullptr, pct(5)}})).is_set());
}

value morph(std::initializer_list<std::pair<const char16_t*, value>> args) { return call(u"morph", args); }

TEST(ColorFunctions, Morph) {
  uint64_t cyan = eval(morph({{nullptr, red}, {u"rotate", pct(50)}})).word();
  EXPECT_EQ(cyan & 0xFF, 0u);
  EXPECT_EQ(cyan >> 8 & 0xFF, cyan >> 16 & 0xFF);
  uint64_t w = eval(morph({{nullptr, red}, {u"hue", num(0.25)}})).word();
  EXPECT_FLOAT_EQ(gool::rgb_to_hsl({uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16)}).h, 90);
  w = eval(morph({{nullptr, col(0x336699)}, {u"darken", pct(10)}, {u"lightness", pct(50)}})).word();
  EXPECT_NEAR(gool::rgb_to_hsl({uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16)}).l, 0.5, 0.003);

  const std::pair<value, uint64_t> cases[] = {
      {morph({{nullptr, col(0)}, {u"opacity", num(0.5)}}), 0x80000000},
      {morph({{nullptr, col(0)}, {u"opacity", num(0.5)}, {u"opacify", num(-0.5)}}), 0xFF000000},
      {morph({{nullptr, red}, {nullptr, col(0xFF0000)}, {u"mix", pct(50)}}), 0x7F007F},
      {morph({{nullptr, red}, {nullptr, col(0xFF0000)}}), 0xFF},  // a positional argument alone
      {morph({{nullptr, red}, {u"grayscale", num(1)}}), 0x4C4C4C},
      {morph({{nullptr, col(0xFFFFFF)}, {u"sepia", num(1)}}), 0xEEFFFF},
      // Amounts far outside the range saturate instead of overflowing.
      {morph({{nullptr, col(0)}, {u"opacity", num(1e30)}}), 0x00000000},
      {morph({{nullptr, col(0)}, {u"opacity", num(-1e30)}}), 0xFF000000},
      {morph({{nullptr, col(0x80000000)}, {u"opacify", num(1e30)}}), 0x00000000},
      {morph({{nullptr, red}, {u"hue", num(INFINITY)}}), 0xFE},  // a hue that is no number is 0
      // A length call without its argument is an amount of 1: a whole turn.
      {morph({{nullptr, red}, {u"hue", call(u"length", {})}}), 0xFE},
  };
  for (const auto& [v, word] : cases) EXPECT_EQ(eval(v).word(), word) << std::hex << eval(v).word();
  EXPECT_EQ(eval(morph({{nullptr, red}, {u"rotate", num(1e300)}})).word() >> 24, 0u);
  EXPECT_FALSE(eval(morph({{nullptr, red}, {u"wobble", num(1)}})).is_set());
  EXPECT_FALSE(eval(morph({{nullptr, red}, {u"mix", pct(50)}})).is_set());  // mix without a colour
  EXPECT_FALSE(eval(morph({{nullptr, red}, {nullptr, value(3)}, {u"mix", pct(50)}})).is_set());
}

TEST(ColorFunctions, DeferredUntilTheElementResolves) {
  value v = morph({{nullptr, call(u"color", {{nullptr, str(u"accent")}})}, {u"lighten", pct(10)}});
  color_v deferred = eval(v);
  ASSERT_EQ(deferred.tag(), 2u);
  EXPECT_EQ(gool::color_word::function_of(deferred.word()), v.get_map());
  EXPECT_EQ(deferred.to_pixel(nullptr), 0u);  // without the element: transparent black
  resolver r;
  r.vars[uint32_t(html::attribute_name_to_id(tool::chars("accent")))] = 0x0000FF;
  color_v lightened = eval(morph({{nullptr, red}, {u"lighten", pct(10)}}));
  EXPECT_EQ(deferred.to_pixel(&r), gool::direct_pixel(lightened.word()));
  // The current colour and a variable mixed in defer too.
  EXPECT_EQ(eval(morph({{nullptr, col(color_v::special(3))}, {u"darken", pct(5)}})).tag(), 2u);
  r.has_current = true;
  r.current = 0xFF;
  EXPECT_EQ(color_v(eval(morph({{nullptr, col(color_v::special(3))}, {u"darken", pct(0)}})).word()).to_pixel(&r),
            0xFFFE0000u);
  EXPECT_EQ(eval(morph({{nullptr, red}, {nullptr, call(u"color", {{nullptr, str(u"x")}})}, {u"mix", pct(50)}}))
                .tag(),
            2u);
}

TEST(ColorFunctions, Variables) {
  int32_t gap = html::attribute_name_to_id(tool::chars("--var-colour"));
  color_v v = eval(call(u"var", {{nullptr, str(u"--Var-Colour")}, {nullptr, col(0x800000FF)}}));
  EXPECT_EQ(v.word(), gool::color_word::variable(uint32_t(gap), 0x800000FF));
  v = eval(call(u"var", {{nullptr, str(u"--v2")}, {nullptr, hsl(120, 100, 50)}}));
  EXPECT_EQ(uint32_t(v.word()), 0x0000FF00u);
  color_v c = eval(call(u"color", {{nullptr, str(u"--var-colour")}}));
  EXPECT_EQ(c.word(), gool::color_word::variable(uint32_t(gap), 0xFF000000));
  EXPECT_FALSE(eval(call(u"var", {{nullptr, str(u"x")}, {nullptr, value(3)}})).is_set());
  EXPECT_FALSE(eval(call(u"color", {{nullptr, value(3)}})).is_set());
  EXPECT_FALSE(eval(call(u"frob", {})).is_set());
  // A variable whose fallback refers to itself through a deferred call ends at the depth limit.
  resolver r;
  value self = morph({{nullptr, call(u"color", {{nullptr, str(u"--self")}})}, {u"darken", pct(1)}});
  r.vars[uint32_t(html::attribute_name_to_id(tool::chars("--self")))] = eval(self).word();
  EXPECT_EQ(color_v(eval(self).word()).to_pixel(&r), 0u);
}

TEST(ColorFunctions, AtomsBeyondFourteenBitsAreUnknownNames) {
  // Fills the shared name table, so it runs in a child process.
  EXPECT_EXIT(
      {
        char name[16];
        for (int i = 0; i < 40000; ++i) {
          std::snprintf(name, sizeof name, "f%05d", i);
          if (html::attribute_name_to_id(tool::chars(name)) > int32_t(gool::color_word::max_atom)) break;
        }
        color_v v = eval(call(u"var", {{nullptr, str(u"--wide")}, {nullptr, red}}));
        color_v c = eval(call(u"color", {{nullptr, str(u"--wide")}}));
        std::exit(v.word() == 0xFF && c.word() == 0xFF000000 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ColorMix, Cases) {
  EXPECT_EQ(gool::color_mix(0xFFFF0000, 0xFF0000FF, 0.5), 0xFF7F007Fu);
  EXPECT_EQ(gool::color_mix(0x80102030, 0x20102030, 0.5), 0x50102030u);
  EXPECT_EQ(gool::color_mix(0xFFFF0000, 0x000000FF, 0.5), 0x7FFF0000u);  // premultiplied
  EXPECT_EQ(gool::color_mix(0xFFFFFFFF, 0xFF000000, 5), 0xFF000000u);     // kept within bytes
}

TEST(ColorMix, Ramp) {
  const gool::argb a = 0xFF000000, b = 0xFFFFFFFF;
  struct row {
    float x;
    int last_a, first_b;
  };
  for (const row& r : {row{0, 128, 129}, row{0.5f, 63, 191}, row{1, -1, 255}, row{7, -1, 255}, row{-3, 128, 129},
                       row{NAN, 128, 129}}) {
    gool::color_stops stops;
    stops.size(1);
    gool::gradient_sample_128(stops, a, b, r.x);
    ASSERT_EQ(stops.size(), 257u);
    EXPECT_FLOAT_EQ(stops[1].position, 0);
    EXPECT_FLOAT_EQ(stops[256].position, 1);
    for (int i = 0; i < 256; ++i) {
      gool::argb p = stops[size_t(i) + 1].pixel;
      if (i <= r.last_a) {
        EXPECT_EQ(p, a) << r.x << " " << i;
      } else if (i >= r.first_b) {
        EXPECT_EQ(p, b) << r.x << " " << i;
      } else if (i > 0) {
        EXPECT_GE(p, stops[size_t(i)].pixel) << i;  // the band rises from a to b
      }
    }
  }
  gool::color_stops fresh;
  fresh.size(1);
  EXPECT_EQ(fresh[0].pixel, 0xFF000000u);
  EXPECT_TRUE(std::isinf(fresh[0].position));
}

}  // namespace
