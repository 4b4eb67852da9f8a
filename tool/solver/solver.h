// tool::constraints::solver: an incremental simplex solver (Cassowary) that keeps the required
// constraints satisfied and minimises Σ strength × violation over the others. Constraints and
// edit variables are only ever added; update_variables writes the current optimum back.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tool/solver/constraint.h"
#include "tool/solver/objective_row.h"
#include "tool/solver/tableau_row.h"
#include "tool/solver/variable.h"

namespace tool::constraints {

// A required constraint that cannot hold together with those added before it.
class unsatisfiable_constraint : public std::runtime_error {
 public:
  unsatisfiable_constraint() : std::runtime_error("unsatisfiable required constraint") {}
};

class solver {
 public:
  solver();
  solver(const solver&) = delete;
  solver& operator=(const solver&) = delete;

  // Adds a constraint. A required one that cannot hold with the others throws
  // unsatisfiable_constraint and a non-finite coefficient or constant std::invalid_argument,
  // both leaving the solver as it was; a numerical breakdown throws std::runtime_error, as it was
  // before when it happens while testing the constraint, else after emptying the solver.
  void add_constraint(const constraint& c);
  // Adds "v == 0" at the given strength, which must be below required; each variable once
  // (std::invalid_argument otherwise).
  void add_edit_variable(const variable& v, double strength);
  bool has_edit_variable(const variable& v) const { return edits_.contains(v.key()); }
  // Writes the solved value into every variable the solver knows.
  void update_variables();
  // Forgets every constraint and variable.
  void reset();

  size_t pivot_count() const { return pivots_; }

 private:
  enum kind : uint8_t { external = 1, slack, error, dummy };
  struct tag {
    uint32_t marker = 0;
    uint32_t other = 0;
  };

  uint32_t new_symbol(kind k);
  uint32_t symbol_of(const variable& v);
  tableau_row make_row(const constraint& c, tag& t);
  uint32_t choose_subject(const tableau_row& r, const tag& t) const;
  bool add_with_artificial(const tableau_row& r);
  void optimize(objective_row& objective);
  uint32_t leaving_row(uint32_t entering);
  void pivot(uint32_t entering, uint32_t leaving);
  void substitute(uint32_t s, const tableau_row& r);
  void install_row(uint32_t basic, tableau_row r);
  tableau_row take_row(uint32_t basic);
  void remove_symbol(uint32_t s);
  std::vector<uint32_t>& rows_with(uint32_t s);
  bool is_basic(uint32_t s) const { return s < basic_.size() && basic_[s]; }

  void begin_change();
  void save_row(uint32_t s);
  void commit_change();
  void rollback_change();

  std::vector<uint8_t> kinds_;      // by symbol id; id 0 is unused
  std::vector<uint8_t> pivotable_;  // slack and error symbols
  std::vector<uint8_t> basic_;
  std::vector<tableau_row> rows_;  // the row of each basic symbol
  // For each symbol, basic symbols whose rows may hold it (entries can be stale or repeated).
  std::vector<std::vector<uint32_t>> columns_;
  std::vector<uint32_t> seen_;  // stamps for de-duplicating a column
  uint32_t stamp_ = 0;
  objective_row objective_;
  objective_row artificial_;
  bool artificial_active_ = false;

  struct known_variable {
    variable var;
    uint32_t symbol;
  };
  std::unordered_map<const void*, known_variable> variables_;
  std::unordered_set<const void*> edits_;

  // The undo record of the change in progress: each row as it was before its first change.
  bool changing_ = false;
  uint32_t symbols_before_ = 0;
  std::vector<std::pair<uint32_t, std::optional<tableau_row>>> saved_rows_;
  std::vector<uint32_t> saved_stamp_;
  uint32_t change_stamp_ = 0;
  std::vector<const void*> new_variables_;

  size_t pivots_ = 0;
};

}  // namespace tool::constraints
