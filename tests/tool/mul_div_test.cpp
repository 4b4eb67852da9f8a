// mul_div rounding and overflow, and the saturating conversions of lengths.
#include "tool/mul_div.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroAndRefusesOverflow) {
  struct row {
    int32_t a, b, c, want;
  };
  const row rows[] = {
      {-3, 120, 96, -4},  {3, 120, 96, 4},   {1, 120, 96, 1},     {3, 1, 2, 2},
      {-3, 1, 2, -2},     {1, 1, 3, 0},      {5, 1, -2, -3},      {-5, -1, 2, 3},
      {2540, 7200, 254, 72000}, {7, 0, 5, 0}, {1, 1, 0, -1},      {INT32_MAX, 2, 1, -1},
      {INT32_MIN, 1, 1, INT32_MIN}, {INT32_MIN, -1, 1, -1}, {1 << 30, 1 << 30, 1 << 29, -1},
  };
  for (const row& r : rows) EXPECT_EQ(tool::mul_div(r.a, r.b, r.c), r.want) << r.a << "*" << r.b << "/" << r.c;
}

TEST(MulDiv, SaturatedFormKeepsTheSign) {
  EXPECT_EQ(tool::mul_div_saturated(INT32_MAX, 7200, 254), INT32_MAX);
  EXPECT_EQ(tool::mul_div_saturated(INT32_MIN, 7200, 254), INT32_MIN);
  EXPECT_EQ(tool::mul_div_saturated(-3, 120, 96), -4);
  EXPECT_EQ(tool::mul_div_saturated(5, 5, 0), 0);
}

TEST(MulDiv, FloatConversionsSaturateAndMapNaNToZero) {
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(tool::trunc_i32(1e30f), INT32_MAX);
  EXPECT_EQ(tool::trunc_i32(-inf), INT32_MIN);
  EXPECT_EQ(tool::trunc_i32(std::nan("")), 0);
  EXPECT_EQ(tool::trunc_i32(-2.7), -2);
  EXPECT_EQ(tool::round_i32(2.5), 3);
  EXPECT_EQ(tool::round_i32(-2.5f), -3);
  EXPECT_EQ(tool::round_i32(0.49999997f), 0);
  EXPECT_EQ(tool::round_i32(1e10), INT32_MAX);
  EXPECT_EQ(tool::round_i32(std::nanf("")), 0);
  EXPECT_EQ(tool::saturate_i32(int64_t(1) << 40), INT32_MAX);
}

}  // namespace
