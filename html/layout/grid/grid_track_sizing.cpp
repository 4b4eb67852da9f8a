// Sizing a grid track list: the direct path (every track at its minimum) when nothing is
// flexible and no cell spans tracks, else a constraint system built in a fixed order:
//   U (edit, 1.0); per entry the gap (edit 1.0; required == gap, or ≥ gap at 0.9 and
//   == gap_flex × U at 0.6), then, except after the last track, the size (edit 1.0; == min at 0.9,
//   or ≥ min at 0.9 and == flex × U at 0.6; ≤ max at 0.5); required Σ = length; per span the
//   required E ≥ min and E ≤ max at 0.5.
// Edit variables are never given values: they pull every gap, size and U toward 0 (weight 1.0).
// A system whose terms add up past a budget is not solved: a grid of thousands of tracks, or of
// cells spanning them, would hold the solver for seconds, so such a list is sized directly.
#include <algorithm>
#include <cmath>
#include <exception>

#include "html/layout/grid/grid_track_list.h"
#include "tool/solver/solver.h"

namespace html {

namespace {

namespace tc = tool::constraints;

constexpr double edit_pull = 1.0;
constexpr double keep_minimum = 0.9;
constexpr double share_by_flex = 0.6;
constexpr double keep_maximum = 0.5;

// The system's terms (four per track, and a size and a gap per track a span covers) above which
// the list is sized directly: the solver's time grows with them, and a hostile grid of thousands
// of tracks would hold each layout pass for seconds.
constexpr int64_t max_system_terms = 1 << 12;
constexpr int64_t terms_per_track = 4;

int saturate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// A solved value truncated toward zero, clamped to the int range (NaN reads as 0).
int truncate_value(double v) {
  if (std::isnan(v)) return 0;
  if (v >= double(INT_MAX)) return INT_MAX;
  if (v <= double(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

void ensure_variables(grid_track& e) {
  if (!e.size_var) e.size_var = tc::variable::create();
  if (!e.gap_var) e.gap_var = tc::variable::create();
}

// Every track at its minimum, every gap at its requirement.
void size_directly(grid_track_list& list, int64_t& end) {
  end = 0;
  for (grid_track& e : list.tracks) {
    e.gap_size = e.gap;
    e.position = saturate(end + e.gap);
    e.size = e.min;
    end += int64_t(e.gap) + e.min;
  }
}

void add_constraints(tc::solver& s, grid_track_list& list, const tc::variable& unit, int length) {
  s.add_edit_variable(unit, edit_pull);
  tc::expression sum;
  int entries = list.entry_count();
  for (int i = 0; i < entries; ++i) {
    grid_track& e = list.tracks[i];
    ensure_variables(e);
    sum += e.gap_var;
    s.add_edit_variable(e.gap_var, edit_pull);
    if (e.gap_flex <= 0) {
      s.add_constraint(e.gap_var == double(e.gap));
    } else {
      s.add_constraint((e.gap_var >= double(e.gap)).at(keep_minimum));
      s.add_constraint((e.gap_var == double(e.gap_flex) * unit).at(share_by_flex));
    }
    if (i == entries - 1) break;
    sum += e.size_var;
    s.add_edit_variable(e.size_var, edit_pull);
    if (e.flex <= 0) {
      s.add_constraint((e.size_var == double(e.min)).at(keep_minimum));
    } else {
      s.add_constraint((e.size_var >= double(e.min)).at(keep_minimum));
      s.add_constraint((e.size_var == double(e.flex) * unit).at(share_by_flex));
    }
    if (e.max != grid_no_max) s.add_constraint((e.size_var <= double(e.max)).at(keep_maximum));
  }
  s.add_constraint(sum == double(length));
  for (const grid_span& span : list.spans) {
    if (span.first < 0 || span.last < span.first || span.last >= entries) continue;
    tc::expression covered(list.tracks[span.first].size_var);
    for (int t = span.first + 1; t <= span.last; ++t)
      covered += list.tracks[t].gap_var + list.tracks[t].size_var;
    try {
      s.add_constraint(covered >= double(span.min));
      if (span.max != grid_no_max)
        s.add_constraint((covered <= double(span.max)).at(keep_maximum));
    } catch (const tc::unsatisfiable_constraint&) {
      // This span cannot be met with what came before it: skip the rest of it.
    }
  }
  s.update_variables();
}

// Reads the solved values back; a remainder left by truncation goes to the last flexible track.
void read_back(grid_track_list& list, int length, int64_t& end) {
  end = 0;
  grid_track* last_flexible = nullptr;
  int entries = list.entry_count();
  for (int i = 0; i < entries; ++i) {
    grid_track& e = list.tracks[i];
    e.gap_size = truncate_value(e.gap_var.value());
    e.position = saturate(end + e.gap_size);
    e.size = i == entries - 1 ? 0 : truncate_value(e.size_var.value());
    end += int64_t(e.gap_size) + e.size;
    if (e.flex != 0) last_flexible = &e;
  }
  if (end < length && last_flexible) {
    last_flexible->size = saturate(int64_t(last_flexible->size) + (length - end));
    end = length;
  }
}

bool system_within_budget(const grid_track_list& list) {
  int64_t terms = terms_per_track * list.entry_count();
  for (const grid_span& span : list.spans) {
    if (terms > max_system_terms) return false;
    terms += 2 * (int64_t(span.last) - span.first) + 1;
  }
  return terms <= max_system_terms;
}

}  // namespace

int solve_grid_tracks(grid_track_list& list, int length, int mode) {
  if (list.cache_valid_ && length == list.cached_length && mode == list.cached_mode)
    return list.cached_offset;
  list.cached_length = length;
  list.cached_mode = mode;

  int64_t end = 0;
  if ((list.flex_total == 0 && list.spans.is_empty()) || !system_within_budget(list)) {
    size_directly(list, end);
  } else {
    bool solved = false;
    try {
      tc::solver s;
      if (!list.unit_var) list.unit_var = tc::variable::create();
      add_constraints(s, list, list.unit_var, length);
      solved = true;
    } catch (const std::exception&) {
      // An unsatisfiable track or sum constraint, or the solver failing: size directly.
      size_directly(list, end);
    } catch (...) {
      solved = true;  // read the values the variables hold from the last sizing
    }
    if (solved) read_back(list, length, end);
  }

  int64_t offset = int64_t(length) - end;
  if (mode == 2)
    offset /= 2;
  else if (mode != 3)
    offset = 0;
  list.cached_offset = saturate(offset);
  list.cache_valid_ = true;
  return list.cached_offset;
}

}  // namespace html
