// The incremental simplex behind tool::constraints::solver.
//
// Invariants kept by every operation: each basic symbol's row is written over non-basic symbols
// only; every basic slack, error or dummy symbol has a row constant ≥ 0 (the basis is feasible);
// external symbols, once basic, stay basic; the objective is written over non-basic symbols.
// Pivot rule: the entering symbol has the most negative objective coefficient after a pivot
// that moved the solution, and the lowest id with a negative one (Bland's rule) after a
// degenerate pivot; the leaving row is the lowest basic id among the minimum ratios. Only
// degenerate pivots can cycle, and a run of them follows Bland's rule, so the simplex ends.
// add_constraint journals every row it changes and restores them all when it throws.
#include "tool/solver/solver.h"

#include <cmath>
#include <limits>

namespace tool::constraints {

namespace {

void check_finite(const constraint& c) {
  if (!std::isfinite(c.expr().constant))
    throw std::invalid_argument("constraint with a non-finite constant");
  for (const term& t : c.expr().terms) {
    if (!t.var.valid()) throw std::invalid_argument("constraint on a variable that is none");
    if (!std::isfinite(t.coefficient))
      throw std::invalid_argument("constraint with a non-finite coefficient");
  }
}

}  // namespace

solver::solver() {
  reset();
}

void solver::reset() {
  kinds_.assign(1, 0);  // id 0 means "no symbol"
  pivotable_.assign(1, 0);
  basic_.assign(1, 0);
  rows_.assign(1, tableau_row());
  columns_.assign(1, {});
  seen_.assign(1, 0);
  saved_stamp_.assign(1, 0);
  objective_ = objective_row();
  artificial_ = objective_row();
  objective_.set_pivotable(&pivotable_);
  artificial_.set_pivotable(&pivotable_);
  artificial_active_ = false;
  variables_.clear();
  edits_.clear();
  changing_ = false;
  saved_rows_.clear();
  new_variables_.clear();
  pivots_ = 0;
}

// ---- Symbols and rows

uint32_t solver::new_symbol(kind k) {
  auto id = static_cast<uint32_t>(kinds_.size());
  kinds_.push_back(k);
  pivotable_.push_back(k == slack || k == error);
  basic_.push_back(0);
  rows_.emplace_back();
  columns_.emplace_back();
  seen_.push_back(0);
  saved_stamp_.push_back(0);
  return id;
}

uint32_t solver::symbol_of(const variable& v) {
  auto it = variables_.find(v.key());
  if (it != variables_.end()) return it->second.symbol;
  uint32_t s = new_symbol(external);
  variables_.emplace(v.key(), known_variable{v, s});
  if (changing_) new_variables_.push_back(v.key());
  return s;
}

// The constraint as a row over non-basic symbols with a constant ≥ 0, plus its own symbols: a
// slack for an inequality, error symbols (weighted in the objective) when not required, and a
// dummy marking a required equality.
tableau_row solver::make_row(const constraint& c, tag& t) {
  tableau_row r(c.expr().constant);
  for (const term& x : c.expr().terms) {
    if (near_zero(x.coefficient)) continue;
    uint32_t s = symbol_of(x.var);
    if (is_basic(s))
      r.add_row(rows_[s], x.coefficient);
    else
      r.add(s, x.coefficient);
  }
  bool required = c.required();
  if (c.op() == relation::equal) {
    if (required) {
      t.marker = new_symbol(dummy);
      r.add(t.marker, 1.0);
    } else {
      t.marker = new_symbol(error);  // expression = plus − minus
      t.other = new_symbol(error);
      r.add(t.marker, -1.0);
      r.add(t.other, 1.0);
      objective_.add(t.marker, c.strength());
      objective_.add(t.other, c.strength());
    }
  } else {
    double sign = c.op() == relation::less_equal ? 1.0 : -1.0;
    t.marker = new_symbol(slack);
    r.add(t.marker, sign);
    if (!required) {
      t.other = new_symbol(error);
      r.add(t.other, -sign);
      objective_.add(t.other, c.strength());
    }
  }
  if (r.constant < 0.0) r.negate();
  return r;
}

// An external symbol, else the constraint's own slack or error symbol when its coefficient is
// negative (it is in no other row, so it can become basic at a value ≥ 0), else 0.
uint32_t solver::choose_subject(const tableau_row& r, const tag& t) const {
  for (const row_cell& c : r.cells)
    if (kinds_[c.symbol] == external) return c.symbol;
  for (uint32_t own : {t.marker, t.other})
    if (own && pivotable_[own] && r.coefficient_of(own) < 0.0) return own;
  return 0;
}

std::vector<uint32_t>& solver::rows_with(uint32_t s) {
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  std::vector<uint32_t>& column = columns_[s];
  size_t kept = 0;
  for (uint32_t b : column) {
    if (!is_basic(b) || seen_[b] == stamp_ || !rows_[b].contains(s)) continue;
    seen_[b] = stamp_;
    column[kept++] = b;
  }
  column.resize(kept);
  return column;
}

void solver::install_row(uint32_t basic, tableau_row r) {
  save_row(basic);
  basic_[basic] = 1;
  rows_[basic] = std::move(r);
  for (const row_cell& c : rows_[basic].cells) columns_[c.symbol].push_back(basic);
}

tableau_row solver::take_row(uint32_t basic) {
  save_row(basic);
  basic_[basic] = 0;
  tableau_row r = std::move(rows_[basic]);
  rows_[basic] = tableau_row();
  return r;
}

// Replaces s, wherever it appears, by the row that now defines it.
void solver::substitute(uint32_t s, const tableau_row& r) {
  std::vector<uint32_t> holders = std::move(columns_[s]);
  columns_[s].clear();
  for (uint32_t b : holders) {
    if (!is_basic(b)) continue;
    tableau_row& row = rows_[b];
    double c = row.coefficient_of(s);
    if (c == 0.0) continue;  // stale or repeated entry
    save_row(b);
    row.replace(s, r, c, [&](uint32_t x) { columns_[x].push_back(b); });
  }
  objective_.substitute(s, r);
  if (artificial_active_) artificial_.substitute(s, r);
}

void solver::remove_symbol(uint32_t s) {
  for (uint32_t b : rows_with(s)) {
    save_row(b);
    rows_[b].remove(s);
  }
  columns_[s].clear();
  objective_.remove(s);
}

// ---- Simplex

uint32_t solver::leaving_row(uint32_t entering) {
  double best = std::numeric_limits<double>::infinity();
  uint32_t found = 0;
  for (uint32_t b : rows_with(entering)) {
    if (kinds_[b] == external) continue;  // unrestricted: never limits the step
    const tableau_row& row = rows_[b];
    double c = row.coefficient_of(entering);
    if (c >= 0.0) continue;
    double ratio = row.constant < epsilon ? 0.0 : -row.constant / c;
    if (!(ratio < best || (ratio == best && b < found))) continue;
    // A pivot on a coefficient at rounding-noise size multiplies the noise into every row. (Tested
    // only for a row that would be chosen: the scan over the row's cells is the costly part.)
    if (-c < pivot_tolerance * std::max(1.0, row.largest_magnitude())) continue;
    best = ratio;
    found = b;
  }
  return found;
}

void solver::pivot(uint32_t entering, uint32_t leaving) {
  tableau_row r = take_row(leaving);
  r.solve_for(leaving, entering);
  substitute(entering, r);
  install_row(entering, std::move(r));
  ++pivots_;
}

void solver::optimize(objective_row& objective) {
  // The rule terminates; the cap only guards against rounding trouble.
  size_t limit = 64 * kinds_.size() + 10000;
  bool degenerate = false;
  for (size_t n = 0;; ++n) {
    uint32_t entering = degenerate ? objective.entering() : objective.steepest();
    if (!entering) return;
    if (n == limit) throw std::runtime_error("constraint solver: pivot limit reached");
    uint32_t leaving = leaving_row(entering);
    if (!leaving) {
      // Both objectives are bounded below (weighted errors ≥ 0, the artificial symbol ≥ 0), so
      // a negative coefficient that nothing limits is rounding noise: drop it.
      objective.remove(entering);
      continue;
    }
    degenerate = rows_[leaving].constant < epsilon;
    pivot(entering, leaving);
  }
}

// Phase one for a row without a subject: a new symbol stands for the row and is minimised; the
// constraint can hold exactly when it reaches 0.
bool solver::add_with_artificial(const tableau_row& r) {
  uint32_t art = new_symbol(slack);
  install_row(art, r);
  artificial_.assign(r);
  artificial_active_ = true;
  optimize(artificial_);
  bool satisfiable = near_zero(artificial_.constant);
  artificial_active_ = false;
  artificial_.clear();
  if (!satisfiable) return false;
  if (is_basic(art)) {
    tableau_row row = take_row(art);
    uint32_t entering = 0;
    for (const row_cell& c : row.cells)
      if (pivotable_[c.symbol]) {
        entering = c.symbol;
        break;
      }
    // With only dummies (fixed at 0) left the row is identically 0: the constraint is implied.
    if (!entering) return true;
    row.solve_for(art, entering);
    substitute(entering, row);
    install_row(entering, std::move(row));
  }
  remove_symbol(art);
  return true;
}

// ---- Public operations

void solver::add_constraint(const constraint& c) {
  check_finite(c);
  begin_change();
  try {
    tag t;
    tableau_row r = make_row(c, t);
    uint32_t subject = choose_subject(r, t);
    if (!subject) {
      bool only_dummies = true;
      for (const row_cell& x : r.cells) only_dummies = only_dummies && kinds_[x.symbol] == dummy;
      if (only_dummies) {
        if (!near_zero(r.constant)) throw unsatisfiable_constraint();
        subject = t.marker;
      }
    }
    if (subject) {
      r.solve_for(subject);
      substitute(subject, r);
      install_row(subject, std::move(r));
    } else if (!add_with_artificial(r)) {
      throw unsatisfiable_constraint();
    }
  } catch (...) {
    rollback_change();
    throw;
  }
  // The constraint is in: re-optimising needs no undo record. Should it break down numerically,
  // the solver is emptied rather than left half-optimised.
  commit_change();
  try {
    optimize(objective_);
  } catch (...) {
    reset();
    throw;
  }
}

void solver::add_edit_variable(const variable& v, double s) {
  if (!v.valid()) throw std::invalid_argument("edit variable that is none");
  s = strength::clip(s);
  if (s >= strength::required) throw std::invalid_argument("edit variable at required strength");
  if (has_edit_variable(v)) throw std::invalid_argument("edit variable added twice");
  add_constraint(constraint(expression(v), relation::equal, s));
  edits_.insert(v.key());
}

void solver::update_variables() {
  for (auto& [key, known] : variables_)
    known.var.set_value(is_basic(known.symbol) ? rows_[known.symbol].constant : 0.0);
}

// ---- Undo record of one change

void solver::begin_change() {
  changing_ = true;
  symbols_before_ = static_cast<uint32_t>(kinds_.size());
  if (++change_stamp_ == 0) {
    std::fill(saved_stamp_.begin(), saved_stamp_.end(), 0);
    change_stamp_ = 1;
  }
  saved_rows_.clear();
  new_variables_.clear();
  objective_.begin_journal();
}

void solver::save_row(uint32_t s) {
  if (!changing_ || s >= symbols_before_ || saved_stamp_[s] == change_stamp_) return;
  saved_stamp_[s] = change_stamp_;
  if (basic_[s])
    saved_rows_.emplace_back(s, rows_[s]);
  else
    saved_rows_.emplace_back(s, std::nullopt);
}

void solver::commit_change() {
  changing_ = false;
  saved_rows_.clear();
  new_variables_.clear();
  objective_.end_journal();
}

void solver::rollback_change() {
  artificial_active_ = false;
  artificial_.clear();
  objective_.rollback();
  for (auto& [s, saved] : saved_rows_) {
    if (saved) {
      basic_[s] = 1;
      rows_[s] = std::move(*saved);
      for (const row_cell& c : rows_[s].cells) columns_[c.symbol].push_back(s);
    } else {
      basic_[s] = 0;
      rows_[s] = tableau_row();
    }
  }
  size_t n = symbols_before_;
  kinds_.resize(n);
  pivotable_.resize(n);
  basic_.resize(n);
  rows_.resize(n);
  columns_.resize(n);
  seen_.resize(n);
  saved_stamp_.resize(n);
  for (const void* key : new_variables_) variables_.erase(key);
  changing_ = false;
  saved_rows_.clear();
  new_variables_.clear();
}

}  // namespace tool::constraints
