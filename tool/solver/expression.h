// Linear expressions over solver variables: terms (coefficient × variable) summed with a
// constant, built with the usual arithmetic operators.
#pragma once

#include <utility>
#include <vector>

#include "tool/solver/variable.h"

namespace tool::constraints {

struct term {
  variable var;
  double coefficient = 1.0;

  term(variable v, double c = 1.0) : var(std::move(v)), coefficient(c) {}
};

// Σ terms + constant. A variable may appear in several terms; their coefficients add up.
struct expression {
  std::vector<term> terms;
  double constant = 0.0;

  expression() = default;
  expression(double c) : constant(c) {}
  expression(const variable& v) : terms{term(v)} {}
  expression(const term& t) : terms{t} {}
  expression(std::vector<term> ts, double c = 0.0) : terms(std::move(ts)), constant(c) {}

  expression& operator+=(const expression& o) {
    terms.insert(terms.end(), o.terms.begin(), o.terms.end());
    constant += o.constant;
    return *this;
  }
  expression& operator*=(double f) {
    for (term& t : terms) t.coefficient *= f;
    constant *= f;
    return *this;
  }
};

inline term operator*(double c, const variable& v) { return term(v, c); }
inline term operator*(const variable& v, double c) { return term(v, c); }

inline expression operator*(double f, expression e) { return e *= f; }
inline expression operator*(expression e, double f) { return e *= f; }
inline expression operator-(expression e) { return e *= -1.0; }
inline expression operator+(expression a, const expression& b) { return a += b; }
inline expression operator-(expression a, const expression& b) { return a += -b; }
// The variable and term forms, so that `x + 10` and `x1 + x2` need no explicit conversion.
inline expression operator+(const variable& a, const expression& b) { return expression(a) + b; }
inline expression operator+(const term& a, const expression& b) { return expression(a) + b; }
inline expression operator-(const variable& a, const expression& b) { return expression(a) - b; }
inline expression operator-(const term& a, const expression& b) { return expression(a) - b; }

}  // namespace tool::constraints
