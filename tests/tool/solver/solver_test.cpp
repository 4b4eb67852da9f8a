// The constraint solver's known answers, its refusals and its all-or-nothing adds.
#include "tool/solver/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace tool::constraints {
namespace {

// x1 ≥ 0, x2 ≤ 100, x2 ≥ x1 + 10 and 2·xm = x1 + x2, all required; x1 == 40 weakly.
struct midpoint_system {
  variable x1 = variable::create("x1");
  variable x2 = variable::create("x2");
  variable xm = variable::create("xm");
  solver s;

  midpoint_system() {
    s.add_constraint(x1 >= 0);
    s.add_constraint(x2 <= 100);
    s.add_constraint(x2 >= x1 + 10);
    s.add_constraint(2.0 * xm == x1 + x2);
    s.add_constraint((x1 == 40).at(strength::weak));
  }
};

TEST(ConstraintSolver, MidpointKnownResults) {
  struct {
    double xm, x1, x2;
  } cases[] = {{60, 40, 80}, {90, 80, 100}, {20, 15, 25}};
  for (auto c : cases) {
    midpoint_system m;
    m.s.add_constraint((m.xm == c.xm).at(strength::strong));
    m.s.update_variables();
    EXPECT_NEAR(m.x1.value(), c.x1, 1e-9) << "xm " << c.xm;
    EXPECT_NEAR(m.x2.value(), c.x2, 1e-9) << "xm " << c.xm;
    EXPECT_NEAR(m.xm.value(), c.xm, 1e-9) << "xm " << c.xm;
  }
}

TEST(ConstraintSolver, RejectedRequiredConstraintLeavesTheSolverAsItWas) {
  midpoint_system m;
  m.s.add_constraint((m.xm == 90).at(strength::strong));
  m.s.update_variables();
  EXPECT_THROW(m.s.add_constraint(m.x1 >= 200), unsatisfiable_constraint);
  m.s.update_variables();
  EXPECT_NEAR(m.x1.value(), 80, 1e-9);
  EXPECT_NEAR(m.x2.value(), 100, 1e-9);
  EXPECT_NEAR(m.xm.value(), 90, 1e-9);
  // Later constraints see only what was accepted, and a variable first met in a rejected
  // constraint is unknown to the solver.
  variable fresh = variable::create("fresh");
  fresh.set_value(7);
  EXPECT_THROW(m.s.add_constraint(m.x1 + fresh >= 1000 + fresh), unsatisfiable_constraint);
  m.s.add_constraint(m.x1 <= 85);
  m.s.add_constraint(m.x2 <= 95);
  m.s.update_variables();
  EXPECT_NEAR(m.x1.value(), 85, 1e-9);
  EXPECT_NEAR(m.x2.value(), 95, 1e-9);
  EXPECT_EQ(fresh.value(), 7);
}

TEST(ConstraintSolver, EditVariablesPullTowardZero) {
  struct {
    double edit_strength, pull_strength, expected;
  } cases[] = {
      {1.0, 0.5, 0.0},   // the edit outweighs x == 50
      {1.0, 2.0, 50.0},  // x == 50 outweighs the edit
      {0.6, 0.0, 0.0},   // a pull of strength 0 counts for nothing
  };
  for (auto c : cases) {
    solver s;
    variable x = variable::create("x");
    variable y = variable::create("y");
    x.set_value(-3);
    y.set_value(12);
    s.add_edit_variable(x, c.edit_strength);
    s.add_edit_variable(y, c.edit_strength);
    EXPECT_TRUE(s.has_edit_variable(x));
    s.add_constraint((x == 50).at(c.pull_strength));
    s.update_variables();
    EXPECT_NEAR(x.value(), c.expected, 1e-9) << c.pull_strength;
    EXPECT_EQ(y.value(), 0.0);
  }
}

TEST(ConstraintSolver, RequiredSystemsOfEveryShape) {
  variable x = variable::create("x");
  variable y = variable::create("y");
  solver s;
  s.add_constraint(x == 10);
  s.add_constraint(x == 10);          // redundant: accepted
  s.add_constraint(2.0 * x == 20);    // implied: accepted
  EXPECT_THROW(s.add_constraint(x == 11), unsatisfiable_constraint);
  EXPECT_THROW(s.add_constraint(expression(0.0) == 5), unsatisfiable_constraint);
  s.add_constraint(expression(5.0) == 5);
  s.add_constraint(x - x >= -1);      // terms that cancel leave a true constant
  EXPECT_THROW(s.add_constraint(x - x >= 1), unsatisfiable_constraint);
  s.add_constraint(y >= x + 5);
  s.add_constraint(y <= 15);          // pins y with the line above
  EXPECT_THROW(s.add_constraint(y <= 14.5), unsatisfiable_constraint);
  s.add_constraint((y == 100).at(strength::strong));
  s.update_variables();
  EXPECT_NEAR(x.value(), 10, 1e-9);
  EXPECT_NEAR(y.value(), 15, 1e-9);
}

// Weak pulls leave symbols worth tens of thousands; a cell of 1e-9 dropped from a row holding
// one of them would move the required equality below by hundredths.
TEST(ConstraintSolver, RequiredConstraintsHoldBesideLargeValues) {
  struct row {
    std::vector<std::pair<int, double>> terms;
    double constant;
    relation op;
    double strength;
  };
  const double required = strength::required;
  const row rows[] = {
      {{{10, 13.875}}, 100, relation::less_equal, strength::weak},
      {{{8, 5.375}, {1, 4.5}}, 216, relation::less_equal, strength::weak},
      {{{0, 14.75}, {2, 0.125}}, -504, relation::equal, 0.0},
      {{{0, -2.625}, {9, 9}, {5, -8.75}, {4, 14.75}}, 328, relation::equal, 0.5},
      {{{1, -10.375}, {2, 14.75}, {11, 6.375}, {1, -4.375}}, 412, relation::greater_equal, 0.0},
      {{{10, 14.5}, {11, -4}}, -412, relation::equal, strength::medium},
      {{{9, 5.625}}, 0, relation::equal, required},
      {{{5, 14.625}}, 0, relation::equal, strength::medium},
      {{{0, 1.5}, {11, -14.125}}, -392, relation::less_equal, required},
      {{{11, 13.5}, {8, 0.125}, {4, 4.125}}, -64, relation::equal, required},
      {{{11, 0.125}, {2, 10.25}}, 32, relation::greater_equal, 0.9},
  };
  std::vector<variable> v;
  for (int i = 0; i < 12; ++i) v.push_back(variable::create());
  solver s;
  for (const row& r : rows) {
    expression e(r.constant);
    for (auto [i, c] : r.terms) e += c * v[size_t(i)];
    s.add_constraint(constraint(e, r.op, r.strength));
  }
  s.update_variables();
  EXPECT_GT(std::fabs(v[8].value()), 1e4);  // the large value the case is about
  for (const row& r : rows) {
    if (r.strength < required) continue;
    double value = r.constant, scale = std::fabs(r.constant);
    for (auto [i, c] : r.terms) {
      value += c * v[size_t(i)].value();
      scale += std::fabs(c * v[size_t(i)].value());
    }
    if (r.op == relation::equal) {
      EXPECT_NEAR(value, 0.0, 1e-9 * scale);
    } else {
      EXPECT_LE(value, 1e-9 * scale);
    }
  }
}

TEST(ConstraintSolver, BadRequestsAreRefusedWithoutChange) {
  solver s;
  variable x = variable::create("x");
  variable none;
  double nan = std::numeric_limits<double>::quiet_NaN();
  double inf = std::numeric_limits<double>::infinity();
  EXPECT_THROW(s.add_constraint(expression(x) * nan >= 0), std::invalid_argument);
  EXPECT_THROW(s.add_constraint(x >= inf), std::invalid_argument);
  EXPECT_THROW(s.add_constraint(expression(none) >= 0), std::invalid_argument);
  EXPECT_THROW(s.add_edit_variable(none, 1.0), std::invalid_argument);
  EXPECT_THROW(s.add_edit_variable(x, strength::required), std::invalid_argument);
  s.add_edit_variable(x, 1.0);
  EXPECT_THROW(s.add_edit_variable(x, 2.0), std::invalid_argument);
  s.add_constraint((x == 4).at(2.0));
  s.update_variables();
  EXPECT_NEAR(x.value(), 4, 1e-9);
}

TEST(ConstraintSolver, StrengthsAreClippedToTheirRange) {
  variable x = variable::create("x");
  struct {
    double given, kept;
  } cases[] = {{5e9, strength::required},
               {-2, 0},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {0.9, 0.9}};
  for (auto c : cases) {
    constraint k = (x >= 1).at(c.given);
    EXPECT_EQ(k.strength(), c.kept) << c.given;
    EXPECT_EQ(k.required(), c.kept == strength::required);
  }
  // A clipped-to-required constraint is enforced as required.
  solver s;
  s.add_constraint((x <= 3).at(1e12));
  EXPECT_THROW(s.add_constraint(x >= 4), unsatisfiable_constraint);
}

}  // namespace
}  // namespace tool::constraints
