// Sparse tableau rows: sorted cells, merges and solving for one symbol.
#include "tool/solver/tableau_row.h"

#include <algorithm>

namespace tool::constraints {

std::vector<row_cell>::const_iterator tableau_row::find(uint32_t s) const {
  auto it = std::lower_bound(cells.begin(), cells.end(), s,
                             [](const row_cell& c, uint32_t v) { return c.symbol < v; });
  return it != cells.end() && it->symbol == s ? it : cells.end();
}

std::vector<row_cell>::iterator tableau_row::find(uint32_t s) {
  auto it = std::lower_bound(cells.begin(), cells.end(), s,
                             [](const row_cell& c, uint32_t v) { return c.symbol < v; });
  return it != cells.end() && it->symbol == s ? it : cells.end();
}

double tableau_row::coefficient_of(uint32_t s) const {
  auto it = find(s);
  return it == cells.end() ? 0.0 : it->coefficient;
}

bool tableau_row::add(uint32_t s, double c) {
  auto it = std::lower_bound(cells.begin(), cells.end(), s,
                             [](const row_cell& x, uint32_t v) { return x.symbol < v; });
  if (it != cells.end() && it->symbol == s) {
    it->coefficient += c;
    if (cancelled(it->coefficient)) cells.erase(it);
    return false;
  }
  if (cancelled(c)) return false;
  cells.insert(it, {s, c});
  return true;
}

void tableau_row::remove(uint32_t s) {
  auto it = find(s);
  if (it != cells.end()) cells.erase(it);
}

void tableau_row::negate() {
  constant = -constant;
  for (row_cell& c : cells) c.coefficient = -c.coefficient;
}

void tableau_row::solve_for(uint32_t s) {
  auto it = find(s);
  double factor = -1.0 / it->coefficient;
  cells.erase(it);
  constant *= factor;
  for (row_cell& c : cells) c.coefficient *= factor;
  std::erase_if(cells, [](const row_cell& c) { return cancelled(c.coefficient); });
}

void tableau_row::solve_for(uint32_t lhs, uint32_t rhs) {
  add(lhs, -1.0);
  solve_for(rhs);
}

}  // namespace tool::constraints
