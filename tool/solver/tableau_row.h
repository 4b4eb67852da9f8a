// Rows of the solver's tableau: "basic = constant + Σ coefficient × symbol" over non-basic
// symbols, kept sparse and sorted by symbol id (the id order is the pivot rule's order).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tool::constraints {

inline constexpr double epsilon = 1.0e-8;
inline bool near_zero(double x) { return std::fabs(x) < epsilon; }
// A row cell is dropped once it has all but cancelled. Dropping at the pivot threshold loses a
// cell of 1e-9 times a symbol worth millions, a thousandth off a required constraint; keeping
// cells far below it lets rounding noise become a pivot.
inline constexpr double cell_epsilon = 1.0e-10;
inline bool cancelled(double x) { return std::fabs(x) < cell_epsilon; }
// A row's coefficient below this fraction of its largest (or of 1) is never a pivot.
inline constexpr double pivot_tolerance = 1.0e-7;
// The objective weighs errors by strengths up to 1e9: its coefficients below this fraction of its
// largest are rounding noise.
inline constexpr double relative_epsilon = 1.0e-12;

struct row_cell {
  uint32_t symbol;
  double coefficient;
};

class tableau_row {
 public:
  double constant = 0.0;
  std::vector<row_cell> cells;  // sorted by symbol; no coefficient near zero

  explicit tableau_row(double c = 0.0) : constant(c) {}

  double coefficient_of(uint32_t s) const;
  double largest_magnitude() const {
    double m = 0.0;
    for (const row_cell& c : cells) m = std::max(m, std::fabs(c.coefficient));
    return m;
  }
  bool contains(uint32_t s) const { return find(s) != cells.end(); }

  // Adds c to the coefficient of s (removing it when the sum is near zero); answers whether s
  // was not in the row before.
  bool add(uint32_t s, double c);
  // this += factor × other; calls inserted(symbol) for each symbol new to this row.
  template <typename F>
  void add_row(const tableau_row& other, double factor, F&& inserted);
  void add_row(const tableau_row& other, double factor) {
    add_row(other, factor, [](uint32_t) {});
  }
  void remove(uint32_t s);
  // Replaces the cell of s by factor × other (which must not hold s) in one sorted merge: the
  // same sums as remove then add_row, without shifting the cells twice.
  template <typename F>
  void replace(uint32_t s, const tableau_row& other, double factor, F&& inserted);
  void negate();

  // From "0 = row" with s in it, makes the row "s = ...".
  void solve_for(uint32_t s);
  // From "lhs = row" with rhs in it, makes the row "rhs = ..." (lhs joins the right side).
  void solve_for(uint32_t lhs, uint32_t rhs);

 private:
  // this += factor × other (its constant left to the caller) in one sorted merge, dropping the cell
  // of skip (0 drops none: symbol ids start at 1).
  template <typename F>
  void merge(uint32_t skip, const tableau_row& other, double factor, F&& inserted);
  std::vector<row_cell>::const_iterator find(uint32_t s) const;
  std::vector<row_cell>::iterator find(uint32_t s);
};

template <typename F>
void tableau_row::add_row(const tableau_row& other, double factor, F&& inserted) {
  constant += other.constant * factor;
  if (other.cells.empty()) return;
  // A short row merges cell by cell; a long one through a sorted merge into scratch space.
  if (other.cells.size() <= 4) {
    for (const row_cell& c : other.cells)
      if (add(c.symbol, c.coefficient * factor)) inserted(c.symbol);
    return;
  }
  merge(0, other, factor, inserted);
}

template <typename F>
void tableau_row::replace(uint32_t s, const tableau_row& other, double factor, F&& inserted) {
  if (other.cells.size() <= 4) {  // a short row: shifting the cells beats copying them
    remove(s);
    add_row(other, factor, inserted);
    return;
  }
  constant += other.constant * factor;
  merge(s, other, factor, inserted);
}

template <typename F>
void tableau_row::merge(uint32_t skip, const tableau_row& other, double factor, F&& inserted) {
  thread_local std::vector<row_cell> merged;
  merged.clear();
  merged.reserve(cells.size() + other.cells.size());
  auto a = cells.begin();
  auto b = other.cells.begin();
  while (a != cells.end() || b != other.cells.end()) {
    if (a != cells.end() && a->symbol == skip) {
      ++a;
    } else if (b == other.cells.end() || (a != cells.end() && a->symbol < b->symbol)) {
      merged.push_back(*a++);
    } else if (a == cells.end() || b->symbol < a->symbol) {
      double c = b->coefficient * factor;
      if (!cancelled(c)) {
        merged.push_back({b->symbol, c});
        inserted(b->symbol);
      }
      ++b;
    } else {
      double c = a->coefficient + b->coefficient * factor;
      if (!cancelled(c)) merged.push_back({a->symbol, c});
      ++a;
      ++b;
    }
  }
  cells.swap(merged);
}

}  // namespace tool::constraints
