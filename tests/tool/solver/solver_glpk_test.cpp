// Random small systems solved incrementally and checked against GLPK's simplex on the same
// weighted-violation LP: the same optimum, required constraints holding, and a constraint
// refused exactly when the required ones accepted so far plus it are infeasible.
#include <glpk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tool/solver/solver.h"

namespace tool::constraints {
namespace {

struct linear {
  std::vector<std::pair<int, double>> terms;  // (variable index, coefficient)
  double constant = 0;
  relation op = relation::equal;
  double weight = strength::required;

  bool required() const { return weight >= strength::required; }
  double value(const std::vector<double>& x) const {
    double v = constant;
    for (auto [i, c] : terms) v += c * x[i];
    return v;
  }
  double violation(const std::vector<double>& x) const {
    double v = value(x);
    switch (op) {
      case relation::equal: return std::fabs(v);
      case relation::greater_equal: return std::max(0.0, -v);
      case relation::less_equal: return std::max(0.0, v);
    }
    return 0;
  }
};

enum class lp_result { optimal, infeasible, other };

// min Σ weight × violation over the non-required constraints subject to the required ones; with
// required_only the objective is 0 and only feasibility counts.
lp_result solve_with_glpk(int variables, const std::vector<linear>& system, bool required_only,
                          double* objective) {
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, GLP_MIN);
  glp_add_cols(lp, variables);
  for (int j = 1; j <= variables; ++j) glp_set_col_bnds(lp, j, GLP_FR, 0, 0);
  for (const linear& k : system) {
    if (required_only && !k.required()) continue;
    std::vector<int> index{0};
    std::vector<double> value{0};
    for (auto [i, c] : k.terms) {
      auto found = std::find(index.begin() + 1, index.end(), i + 1);
      if (found != index.end()) {
        value[found - index.begin()] += c;
      } else {
        index.push_back(i + 1);
        value.push_back(c);
      }
    }
    auto add_violation = [&](double sign) {  // a column ≥ 0 weighted in the objective
      int col = glp_add_cols(lp, 1);
      glp_set_col_bnds(lp, col, GLP_LO, 0, 0);
      glp_set_obj_coef(lp, col, k.weight);
      index.push_back(col);
      value.push_back(sign);
    };
    double rhs = -k.constant;
    int kind = k.op == relation::equal ? GLP_FX : k.op == relation::greater_equal ? GLP_LO : GLP_UP;
    if (!k.required()) {
      if (k.op == relation::equal) {
        add_violation(1.0);
        add_violation(-1.0);
      } else {
        add_violation(k.op == relation::greater_equal ? 1.0 : -1.0);
      }
    }
    int row = glp_add_rows(lp, 1);
    glp_set_row_bnds(lp, row, kind, rhs, rhs);
    glp_set_mat_row(lp, row, static_cast<int>(index.size()) - 1, index.data(), value.data());
  }
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_ON;
  int rc = glp_simplex(lp, &parm);
  lp_result result = lp_result::other;
  if (rc == GLP_ENOPFS) {
    result = lp_result::infeasible;
  } else if (rc == 0) {
    int status = glp_get_status(lp);
    if (status == GLP_OPT) result = lp_result::optimal;
    if (status == GLP_NOFEAS) result = lp_result::infeasible;
    if (objective) *objective = glp_get_obj_val(lp);
  }
  glp_delete_prob(lp);
  return result;
}

linear random_constraint(std::mt19937& rng, int variables) {
  static const double weights[] = {strength::required, strength::required, strength::required,
                                   strength::strong,   strength::medium,   strength::weak,
                                   0.9,                0.6,                0.5};
  linear k;
  int terms = 1 + static_cast<int>(rng() % std::min(3, variables));
  for (int t = 0; t < terms; ++t) {
    int c = static_cast<int>(rng() % 7) - 3;
    k.terms.emplace_back(static_cast<int>(rng() % variables), c == 0 ? 1.0 : c);
  }
  k.constant = static_cast<double>(static_cast<int>(rng() % 81) - 40);
  k.op = static_cast<relation>(rng() % 3);
  k.weight = weights[rng() % std::size(weights)];
  return k;
}

TEST(ConstraintSolverAgainstGlpk, RandomSmallSystems) {
  glp_term_out(GLP_OFF);
  std::mt19937 rng(20261217);
  int refused = 0, accepted = 0;
  for (int system_index = 0; system_index < 400; ++system_index) {
    int n = 1 + static_cast<int>(rng() % 12);
    std::vector<variable> vars;
    for (int i = 0; i < n; ++i) vars.push_back(variable::create());
    solver s;
    std::vector<linear> kept;  // what the solver accepted
    std::vector<bool> edited(n, false);
    int steps = 1 + static_cast<int>(rng() % 18);
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(testing::Message() << "system " << system_index << " step " << step);
      linear k;
      int v = static_cast<int>(rng() % n);
      bool edit = rng() % 8 == 0 && !edited[v];
      if (edit) {
        k.terms = {{v, 1.0}};
        k.weight = (rng() % 2) ? 1.0 : strength::strong;
        s.add_edit_variable(vars[v], k.weight);
        edited[v] = true;
      } else {
        k = random_constraint(rng, n);
        expression e(k.constant);
        for (auto [i, c] : k.terms) e += c * vars[i];
        std::vector<linear> trial = kept;
        trial.push_back(k);
        lp_result feasible = solve_with_glpk(n, trial, true, nullptr);
        ASSERT_NE(feasible, lp_result::other);
        bool refused_here = false;
        try {
          s.add_constraint(constraint(e, k.op, k.weight));
        } catch (const unsatisfiable_constraint&) {
          refused_here = true;
        }
        EXPECT_EQ(refused_here, feasible == lp_result::infeasible);
        if (refused_here) {
          ++refused;
          continue;
        }
        ++accepted;
      }
      kept.push_back(k);
      double best = 0;
      ASSERT_EQ(solve_with_glpk(n, kept, false, &best), lp_result::optimal);
      s.update_variables();
      std::vector<double> x;
      for (const variable& var : vars) x.push_back(var.value());
      double ours = 0;
      for (const linear& c : kept) {
        if (c.required())
          EXPECT_LE(c.violation(x), 1e-6) << "required constraint violated";
        else
          ours += c.weight * c.violation(x);
      }
      EXPECT_NEAR(ours, best, 1e-6 * std::max(1.0, std::fabs(best)));
    }
  }
  // The table must exercise both outcomes.
  EXPECT_GT(refused, 100);
  EXPECT_GT(accepted, 1000);
}

}  // namespace
}  // namespace tool::constraints
