// The dense objective row with its candidate set and undo journal.
#include "tool/solver/objective_row.h"

#include <algorithm>
#include <cmath>

namespace tool::constraints {

void objective_row::set(uint32_t s, double c) {
  if (near_zero(c)) c = 0.0;
  if (s >= coefficients_.size()) {
    if (c == 0.0) return;
    coefficients_.resize(s + 1 + s / 2, 0.0);
    listed_.resize(coefficients_.size(), 0);
  }
  double old = coefficients_[s];
  if (old == c) return;
  scale_ = std::max(scale_, std::fabs(c));
  if (journaling_) journal_.emplace_back(s, old);
  coefficients_[s] = c;
  if (!listed_[s]) {
    listed_[s] = 1;
    touched_.push_back(s);
  }
  bool candidate = c < 0.0 && pivotable_ && s < pivotable_->size() && (*pivotable_)[s];
  if (candidate)
    negative_.insert(s);
  else if (old < 0.0)
    negative_.erase(s);
}

uint32_t objective_row::entering() const {
  for (uint32_t s : negative_)
    if (negative(coefficients_[s])) return s;
  return 0;
}

uint32_t objective_row::steepest() const {
  uint32_t best = 0;
  double lowest = -relative_epsilon * scale_;
  for (uint32_t s : negative_)
    if (coefficients_[s] < lowest) {
      lowest = coefficients_[s];
      best = s;
    }
  return best;
}

void objective_row::add_row(const tableau_row& r, double factor) {
  constant += r.constant * factor;
  for (const row_cell& c : r.cells) add(c.symbol, c.coefficient * factor);
}

void objective_row::substitute(uint32_t s, const tableau_row& r) {
  double c = coefficient_of(s);
  if (c == 0.0) return;
  set(s, 0.0);
  add_row(r, c);
}

void objective_row::assign(const tableau_row& r) {
  clear();
  add_row(r, 1.0);
}

void objective_row::clear() {
  for (uint32_t s : touched_) {
    if (journaling_ && coefficients_[s] != 0.0) journal_.emplace_back(s, coefficients_[s]);
    coefficients_[s] = 0.0;
    listed_[s] = 0;
  }
  touched_.clear();
  negative_.clear();
  scale_ = 0.0;
  constant = 0.0;
}

void objective_row::begin_journal() {
  journaling_ = true;
  journal_.clear();
  journal_constant_ = constant;
}

void objective_row::rollback() {
  journaling_ = false;
  for (auto it = journal_.rbegin(); it != journal_.rend(); ++it) set(it->first, it->second);
  journal_.clear();
  constant = journal_constant_;
}

}  // namespace tool::constraints
