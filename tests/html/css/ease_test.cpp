// Easing curves: the name table, cubic-bezier calls, a value of each curve family at fixed points,
// and the bezier solution against bisection.
#include <gtest/gtest.h>

#include <cmath>

#include "html/css/ease.h"
#include "tool/function_value.h"
#include "values_of.h"

namespace {

using html::ease::by_name;
using html::ease::timing_function;
using value_test::values_of;

timing_function named(const char16_t* name) { return by_name(tool::value(name, tool::value::string_symbol)); }
timing_function read(const char16_t* text) {
  values_of v(text);
  EXPECT_EQ(v.list.size(), 1u);
  return by_name(v.list[0]);
}

TEST(Ease, Lookup) {
  EXPECT_FALSE(by_name(tool::value::make_null(0xAFEE)).fn);  // the none marker: no easing
  timing_function none = named(u"none");
  ASSERT_TRUE(none.fn);
  EXPECT_FLOAT_EQ(none(0, 2, 3, 1), 5);  // jumps to the end at once
  EXPECT_EQ(named(u"inherit").fn, none.fn);
  EXPECT_FALSE(named(u"Linear").fn);
  EXPECT_FALSE(named(u"in-quad").fn);
  EXPECT_EQ(named(u"linear").fn, named(u"linear").fn);
  EXPECT_EQ(named(u"ease").fn, named(u"quad-in-out").fn);
  EXPECT_EQ(named(u"ease-out").fn, named(u"cubic-out").fn);
  EXPECT_EQ(named(u"ease-in").fn, named(u"cubic-in").fn);
  EXPECT_EQ(named(u"ease-in-out").fn, named(u"cubic-in-out").fn);
  EXPECT_FALSE(by_name(tool::value(3)).fn);
  EXPECT_TRUE(named(u"quad-out").is_empty() == false);
  EXPECT_TRUE(timing_function().is_empty());
}

TEST(Ease, CubicBezierArguments) {
  timing_function b = read(u"cubic-bezier(0.25, 0.1, 0.25, 1)");
  ASSERT_TRUE(b.fn);
  EXPECT_FLOAT_EQ(b.params.y1, 0.1f);
  EXPECT_NEAR(b(0.5f), 0.80, 0.01);
  for (const char16_t* bad : {u"cubic-bezier(0.5, 1.5, 0.5, 1)", u"cubic-bezier(0.5, 0.5, 0.5, -0.1)",
                              u"cubic-bezier(0.5, 0.5, 0.5)", u"cubic-bezier(0.5, 0.5, 0.5, 1, 1)",
                              u"cubic-bezier(0.5, 0.5, 0.5, 1px)", u"Cubic-bezier(0.5, 0.5, 0.5, 1)"})
    EXPECT_FALSE(read(bad).fn) << tool::string(tool::wchars(bad)).c_str();
  timing_function lin = read(u"cubic-bezier(0.3, 0.3, 0.7, 0.7)");
  ASSERT_TRUE(lin.fn);
  EXPECT_FLOAT_EQ(lin(0.37f), 0.37f);
  EXPECT_FLOAT_EQ(lin(1, 2, 4, 2), 4);  // c·t/d + b
}

// The bezier's y at the x = t found by bisection on the monotone x(m).
double bezier_reference(double x1, double y1, double x2, double y2, double t) {
  auto coord = [](double a, double b, double m) { return 3 * a * m * (1 - m) * (1 - m) + 3 * b * m * m * (1 - m) + m * m * m; };
  double lo = 0, hi = 1;
  for (int i = 0; i < 60; ++i) {
    double mid = (lo + hi) / 2;
    (coord(x1, x2, mid) < t ? lo : hi) = mid;
  }
  return coord(y1, y2, (lo + hi) / 2);
}

TEST(Ease, CubicBezierMatchesBisection) {
  timing_function b = read(u"cubic-bezier(0.25, 0.1, 0.25, 1)");
  for (double t : {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0})
    EXPECT_NEAR(b(float(t)), bezier_reference(0.25, 0.1, 0.25, 1, t), 2e-3) << t;
}

// Newton's four steps alone leave [0, 1] on steep curves (cubic-bezier(1, 0, 0, 1) at 0.505 landed
// near -233); every curve of the grid stays within 1e-3 of the bisection reference.
TEST(Ease, CubicBezierStaysOnItsCurveOverAGrid) {
  const double grid[] = {0, 0.05, 0.1, 0.25, 0.5, 0.75, 0.9, 0.95, 1};
  int checked = 0, worst_count = 0;
  for (double x1 : grid)
    for (double y1 : grid)
      for (double x2 : grid)
        for (double y2 : grid) {
          tool::value call = tool::value::make_function(tool::wchars(u"cubic-bezier"));
          for (double a : {x1, y1, x2, y2}) call.get_map()->append(tool::value(), tool::value(a));
          timing_function f = by_name(call);
          ASSERT_TRUE(f.fn);
          for (int i = 0; i <= 50; ++i) {
            float t = float(i / 50.0);
            double want = bezier_reference(x1, y1, x2, y2, t);
            double got = f(t);
            ++checked;
            if (!(std::fabs(got - want) <= 1e-3) && ++worst_count <= 5)
              ADD_FAILURE() << "cubic-bezier(" << x1 << ", " << y1 << ", " << x2 << ", " << y2 << ") at " << t
                            << ": " << got << " instead of " << want;
          }
        }
  EXPECT_EQ(worst_count, 0);
  EXPECT_EQ(checked, 9 * 9 * 9 * 9 * 51);
  timing_function steep = read(u"cubic-bezier(1, 0, 0, 1)");
  EXPECT_NEAR(steep(0.505f), bezier_reference(1, 0, 0, 1, 0.505), 1e-3);
  EXPECT_NEAR(read(u"cubic-bezier(0, 1, 0, 0)")(0.01f), bezier_reference(0, 1, 0, 0, 0.01), 1e-3);
}

// A duration that is not above 0 would divide by zero: every curve answers the end value.
TEST(Ease, NoDurationJumpsToTheEnd) {
  for (const char16_t* n : {u"linear", u"ease", u"elastic-in", u"elastic-in-out", u"bounce-out", u"expo-in-out"}) {
    timing_function f = named(n);
    EXPECT_FLOAT_EQ(f(0.5f, 2, 3, 0), 5) << tool::string(tool::wchars(n)).c_str();
    EXPECT_FLOAT_EQ(f(0.5f, 2, 3, -1), 5) << tool::string(tool::wchars(n)).c_str();
  }
  EXPECT_FLOAT_EQ(read(u"cubic-bezier(0.25, 0.1, 0.25, 1)")(0.5f, 2, 3, 0), 5);
}

TEST(Ease, CurvesAtFixedPoints) {
  // Values at t = 0, 0.25, 0.5, 1 with b = 0, c = 1, d = 1, worked from the curves' formulas.
  struct {
    const char16_t* name;
    float at[4];
  } cases[] = {
      {u"linear", {0, 0.25f, 0.5f, 1}},
      {u"quad-in", {0, 0.0625f, 0.25f, 1}},
      {u"quad-out", {0, 0.4375f, 0.75f, 1}},
      {u"quad-in-out", {0, 0.125f, 0.5f, 1}},
      {u"cubic-in", {0, 0.015625f, 0.125f, 1}},
      {u"cubic-out", {0, 0.578125f, 0.875f, 1}},
      {u"cubic-in-out", {0, 0.0625f, 0.5f, 1}},
      {u"quart-in", {0, 0.00390625f, 0.0625f, 1}},
      {u"quart-out", {0, 0.68359375f, 0.9375f, 1}},
      {u"quint-in", {0, 0.0009765625f, 0.03125f, 1}},
      {u"quint-in-out", {0, 0.015625f, 0.5f, 1}},
      {u"sine-in", {0, 0.0761205f, 0.2928932f, 1}},
      {u"sine-out", {0, 0.3826834f, 0.7071068f, 1}},
      {u"sine-in-out", {0, 0.1464466f, 0.5f, 1}},
      {u"expo-in", {0, 0.0055243f, 0.03125f, 1}},
      {u"expo-out", {0, 0.8232233f, 0.96875f, 1}},
      {u"expo-in-out", {0, 0.015625f, 0.5f, 1}},
      {u"circ-in", {0, 0.0317542f, 0.1339746f, 1}},
      {u"circ-out", {0, 0.6614378f, 0.8660254f, 1}},
      {u"elastic-in", {0, -0.0055243f, -0.015625f, 1}},
      {u"elastic-out", {0, 0.9116117f, 1.015625f, 1}},
      {u"back-in", {0, -0.0641365f, -0.0876975f, 1}},
      {u"back-out", {0, 0.8174097f, 1.0876975f, 1}},
      {u"bounce-in", {0, 0.47265625f, 0.765625f, 1}},
      {u"bounce-out", {0, 0.02734375f, 0.234375f, 1}},
      {u"bounce-in-out", {0, 0.1171875f, 0.5f, 1}},
  };
  for (const auto& c : cases) {
    timing_function f = named(c.name);
    ASSERT_TRUE(f.fn) << tool::string(tool::wchars(c.name)).c_str();
    float ts[4] = {0, 0.25f, 0.5f, 1};
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(f(ts[i]), c.at[i], 1e-5) << tool::string(tool::wchars(c.name)).c_str() << " t=" << ts[i];
  }
}

TEST(Ease, ShapesOverAWholeRun) {
  // back-in dips to about -0.1 before rising; elastic-out overshoots 1; every curve ends at b + c.
  timing_function back = named(u"back-in");
  float lowest = 0;
  for (int i = 0; i <= 100; ++i) lowest = std::min(lowest, back(i / 100.0f));
  EXPECT_NEAR(lowest, -0.1, 0.005);
  timing_function elastic = named(u"elastic-out");
  float highest = 0;
  for (int i = 0; i <= 100; ++i) highest = std::max(highest, elastic(i / 100.0f));
  EXPECT_GT(highest, 1.0f);
  for (const char16_t* n : {u"quad-in", u"elastic-in-out", u"x-back-in-out", u"xx-back-out", u"circ-in-out",
                            u"bounce-in-out", u"expo-out", u"quart-in-out"}) {
    timing_function f = named(n);
    EXPECT_NEAR(f(0, 3, 5, 2), 3, 1e-4) << tool::string(tool::wchars(n)).c_str();
    EXPECT_NEAR(f(2, 3, 5, 2), 8, 1e-4) << tool::string(tool::wchars(n)).c_str();
  }
  // A change of 0 keeps the elastic curves at b instead of no number at all.
  EXPECT_FLOAT_EQ(named(u"elastic-out")(0.5f, 4, 0, 1), 4);
}

}  // namespace
