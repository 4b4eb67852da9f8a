// Random track lists sized through the constraint system: the solved values must be an optimum
// of the weighted-violation LP that the sizing rules describe, as GLPK finds it.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "html/layout/grid/grid_track_list.h"

namespace html {
namespace {

// One constraint Σ coefficient × column (relation) rhs; weight 0 means required.
struct lp_row {
  std::vector<std::pair<int, double>> terms;
  int kind;  // GLP_FX, GLP_LO or GLP_UP
  double rhs;
  double weight;
};

// The system the sizing rules list, over columns 1 = U, then gap and size per entry.
std::vector<lp_row> rules_for(const grid_track_list& list, int length, int& columns) {
  int entries = list.entry_count();
  auto gap = [](int i) { return 2 + 2 * i; };
  auto size = [](int i) { return 3 + 2 * i; };
  columns = 1 + 2 * entries;
  std::vector<lp_row> rows{{{{1, 1}}, GLP_FX, 0, 1.0}};
  std::vector<std::pair<int, double>> sum;
  for (int i = 0; i < entries; ++i) {
    const grid_track& e = list.at(i);
    rows.push_back({{{gap(i), 1}}, GLP_FX, 0, 1.0});
    sum.emplace_back(gap(i), 1);
    if (e.gap_flex <= 0) {
      rows.push_back({{{gap(i), 1}}, GLP_FX, double(e.gap), 0});
    } else {
      rows.push_back({{{gap(i), 1}}, GLP_LO, double(e.gap), 0.9});
      rows.push_back({{{gap(i), 1}, {1, -double(e.gap_flex)}}, GLP_FX, 0, 0.6});
    }
    if (i == entries - 1) break;
    rows.push_back({{{size(i), 1}}, GLP_FX, 0, 1.0});
    sum.emplace_back(size(i), 1);
    if (e.flex <= 0) {
      rows.push_back({{{size(i), 1}}, GLP_FX, double(e.min), 0.9});
    } else {
      rows.push_back({{{size(i), 1}}, GLP_LO, double(e.min), 0.9});
      rows.push_back({{{size(i), 1}, {1, -double(e.flex)}}, GLP_FX, 0, 0.6});
    }
    if (e.max != grid_no_max) rows.push_back({{{size(i), 1}}, GLP_UP, double(e.max), 0.5});
  }
  rows.push_back({sum, GLP_FX, double(length), 0});
  for (const grid_span& s : list.spans) {
    std::vector<std::pair<int, double>> covered{{size(s.first), 1}};
    for (int t = s.first + 1; t <= s.last; ++t) {
      covered.emplace_back(gap(t), 1);
      covered.emplace_back(size(t), 1);
    }
    rows.push_back({covered, GLP_LO, double(s.min), 0});
    if (s.max != grid_no_max) rows.push_back({covered, GLP_UP, double(s.max), 0.5});
  }
  return rows;
}

double violation(const lp_row& r, const std::vector<double>& x) {
  double v = -r.rhs;
  for (auto [c, a] : r.terms) v += a * x[c];
  if (r.kind == GLP_FX) return std::fabs(v);
  return r.kind == GLP_LO ? std::max(0.0, -v) : std::max(0.0, v);
}

double glpk_optimum(const std::vector<lp_row>& rows, int columns) {
  glp_prob* lp = glp_create_prob();
  glp_set_obj_dir(lp, GLP_MIN);
  glp_add_cols(lp, columns);
  for (int j = 1; j <= columns; ++j) glp_set_col_bnds(lp, j, GLP_FR, 0, 0);
  for (const lp_row& r : rows) {
    std::vector<int> index{0};
    std::vector<double> value{0};
    for (auto [c, a] : r.terms) {
      index.push_back(c);
      value.push_back(a);
    }
    auto error_column = [&](double sign) {
      int c = glp_add_cols(lp, 1);
      glp_set_col_bnds(lp, c, GLP_LO, 0, 0);
      glp_set_obj_coef(lp, c, r.weight);
      index.push_back(c);
      value.push_back(sign);
    };
    if (r.weight > 0) {
      if (r.kind == GLP_FX) {
        error_column(1);
        error_column(-1);
      } else {
        error_column(r.kind == GLP_LO ? 1 : -1);
      }
    }
    int row = glp_add_rows(lp, 1);
    glp_set_row_bnds(lp, row, r.kind, r.rhs, r.rhs);
    glp_set_mat_row(lp, row, int(index.size()) - 1, index.data(), value.data());
  }
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  parm.presolve = GLP_ON;
  EXPECT_EQ(glp_simplex(lp, &parm), 0);
  EXPECT_EQ(glp_get_status(lp), GLP_OPT);
  double best = glp_get_obj_val(lp);
  glp_delete_prob(lp);
  return best;
}

TEST(GridTrackSystem, SolvedValuesAreAnOptimumOfTheRules) {
  glp_term_out(GLP_OFF);
  std::mt19937 rng(33);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    int n = 3 + int(rng() % 6);
    grid_track_list list;
    int span_need = 0;
    for (int i = 0; i < n; ++i) {
      int min = int(rng() % 80);
      int max = rng() % 4 == 0 ? min + int(rng() % 40) : 0;
      int flex = rng() % 3 == 0 ? 1000 * (1 + int(rng() % 3)) : 0;
      grid_gap before{int(rng() % 8), rng() % 5 == 0 ? 500 : 0};
      list.add_cell(i, grid_measure{min, max, flex, min}, before, {});
    }
    for (int k = int(rng() % 3); k > 0; --k) {
      int first = int(rng() % (n - 1));
      int last = first + 1 + int(rng() % (n - 1 - first));
      if (last == n - 1 && first == 0) last = n - 2;  // never every track: always satisfiable
      int need = 100 + int(rng() % 200);
      span_need += need;
      list.add_spanning_cell(first, last, grid_measure{need, rng() % 2 ? need + 50 : 0, 0, need},
                             {}, {});
    }
    int length = list.min_total + span_need + int(rng() % 300);
    solve_grid_tracks(list, length, 1);

    int columns = 0;
    std::vector<lp_row> rows = rules_for(list, length, columns);
    std::vector<double> x(columns + 1, 0.0);
    x[1] = list.unit_var.value();
    for (int i = 0; i < list.entry_count(); ++i) {
      x[2 + 2 * i] = list.at(i).gap_var.value();
      if (i + 1 < list.entry_count()) x[3 + 2 * i] = list.at(i).size_var.value();
    }
    double ours = 0;
    for (const lp_row& r : rows) {
      if (r.weight == 0)
        EXPECT_LE(violation(r, x), 1e-6) << "required constraint violated";
      else
        ours += r.weight * violation(r, x);
    }
    double optimum = glpk_optimum(rows, columns);
    EXPECT_NEAR(ours, optimum, 1e-6 * std::max(1.0, optimum));
  }
}

}  // namespace
}  // namespace html
