// A linear constraint "expression relation 0" with a strength: required constraints must hold,
// the others are weights of the objective that the solver minimises (weight × violation).
#pragma once

#include <algorithm>
#include <cmath>

#include "tool/solver/expression.h"

namespace tool::constraints {

enum class relation { equal, greater_equal, less_equal };

namespace strength {
inline constexpr double required = 1001001000.0;
inline constexpr double strong = 1000000.0;
inline constexpr double medium = 1000.0;
inline constexpr double weak = 1.0;
// Strengths live in [0, required]; NaN counts as 0.
inline double clip(double s) { return std::isnan(s) ? 0.0 : std::clamp(s, 0.0, required); }
}  // namespace strength

class constraint {
 public:
  constraint(expression e, relation r, double s = strength::required)
      : expr_(std::move(e)), rel_(r), strength_(strength::clip(s)) {}

  const expression& expr() const { return expr_; }
  relation op() const { return rel_; }
  double strength() const { return strength_; }
  bool required() const { return strength_ >= strength::required; }

  void set_strength(double s) { strength_ = strength::clip(s); }
  // A copy at another strength.
  constraint at(double s) const {
    constraint c = *this;
    c.set_strength(s);
    return c;
  }

 private:
  expression expr_;  // the left side minus the right side
  relation rel_;
  double strength_;
};

inline constraint operator==(const expression& a, const expression& b) {
  return constraint(a - b, relation::equal);
}
inline constraint operator>=(const expression& a, const expression& b) {
  return constraint(a - b, relation::greater_equal);
}
inline constraint operator<=(const expression& a, const expression& b) {
  return constraint(a - b, relation::less_equal);
}
// Comparisons of a bare variable, so that `x >= 0` does not compare handles.
inline constraint operator==(const variable& a, const expression& b) { return expression(a) == b; }
inline constraint operator>=(const variable& a, const expression& b) { return expression(a) >= b; }
inline constraint operator<=(const variable& a, const expression& b) { return expression(a) <= b; }

}  // namespace tool::constraints
