// The objective of the solver's tableau, kept dense by symbol id: substitutions touch only the
// substituted row's symbols, and the entering symbol of the pivot rule (the lowest id with a
// negative coefficient) comes from an ordered set. Changes can be journaled and undone.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "tool/solver/tableau_row.h"

namespace tool::constraints {

class objective_row {
 public:
  double constant = 0.0;

  // Symbols that may never enter the basis (dummies) are left out of the candidates.
  void set_pivotable(const std::vector<uint8_t>* pivotable) { pivotable_ = pivotable; }

  double coefficient_of(uint32_t s) const { return s < coefficients_.size() ? coefficients_[s] : 0.0; }
  void add(uint32_t s, double c) { set(s, coefficient_of(s) + c); }
  void remove(uint32_t s) { set(s, 0.0); }
  void add_row(const tableau_row& r, double factor);
  // Replaces s by the row that now defines it.
  void substitute(uint32_t s, const tableau_row& r);
  void assign(const tableau_row& r);
  void clear();

  // The lowest pivotable symbol with a negative coefficient, or 0 when none is. Coefficients
  // within rounding noise of the row's largest count as 0.
  uint32_t entering() const;
  // The pivotable symbol with the most negative coefficient (lowest id among equals), or 0.
  uint32_t steepest() const;

  // Journal: while on, every change is recorded so that rollback restores the row.
  void begin_journal();
  void end_journal() { journaling_ = false; journal_.clear(); }
  void rollback();

 private:
  void set(uint32_t s, double c);

  std::vector<double> coefficients_;
  std::vector<uint32_t> touched_;  // symbols whose coefficient may be non-zero
  std::vector<uint8_t> listed_;    // whether a symbol is in touched_
  std::set<uint32_t> negative_;
  double scale_ = 0.0;  // the largest coefficient magnitude since the row was last cleared
  bool negative(double c) const { return c < -relative_epsilon * scale_; }
  const std::vector<uint8_t>* pivotable_ = nullptr;
  bool journaling_ = false;
  double journal_constant_ = 0.0;
  std::vector<std::pair<uint32_t, double>> journal_;
};

}  // namespace tool::constraints
