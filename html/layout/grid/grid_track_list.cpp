// Recording cell requirements into a grid track list. Totals and sums are taken in 64 bits and
// saturate at the int range, so extreme measures cannot overflow.
#include "html/layout/grid/grid_track_list.h"

#include <algorithm>

namespace html {

namespace {

int saturate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}
void grow(int& total, int64_t by) { total = saturate(int64_t(total) + by); }

bool has_max(const grid_measure& m) { return m.max != 0; }
int max_of(const grid_measure& m) { return m.max == grid_zero_max ? 0 : m.max; }

// A gap requirement at entry e; `both` raises the preferred total as well as the minimum one.
void raise_gap(grid_track_list& list, grid_track& e, const grid_gap& g, bool both) {
  if (g.pixels > e.gap) {
    int64_t diff = int64_t(g.pixels) - e.gap;
    grow(list.min_total, diff);
    if (both) grow(list.preferred_total, diff);
    e.gap = g.pixels;
  }
  if (g.weight > e.gap_flex) {
    e.gap_flex = g.weight;
    grow(list.flex_total, g.weight);
  }
}

}  // namespace

void grid_track_list::ensure_entries(int count) {
  if (entry_count() < count) tracks.size(count);
}

void grid_track_list::add_cell(int t, const grid_measure& m, const grid_gap& before,
                               const grid_gap& after) {
  if (t < 0 || t > INT_MAX - 2) return;
  cache_valid_ = false;
  ensure_entries(t + 2);  // the entry after t holds the gap after the cell
  grid_track& track = tracks[t];
  if (m.min > track.min) {
    grow(min_total, int64_t(m.min) - track.min);
    track.min = m.min;
    track.size = m.min;
  }
  int p = std::max(m.preferred, m.min);
  if (has_max(m)) {
    track.max = std::min(track.max, max_of(m));
    p = std::min(p, max_of(m));
  }
  if (p > track.preferred) {
    grow(preferred_total, int64_t(p) - track.preferred);
    track.preferred = p;
  }
  if (m.flex > track.flex) {
    track.flex = m.flex;
    grow(flex_total, m.flex);
  }
  raise_gap(*this, track, before, true);
  raise_gap(*this, tracks[t + 1], after, true);
}

void grid_track_list::add_spanning_cell(int first, int last, const grid_measure& m,
                                        const grid_gap& before, const grid_gap& after) {
  if (first < 0 || last < first || last > INT_MAX - 2) return;
  cache_valid_ = false;
  ensure_entries(last + 2);
  raise_gap(*this, tracks[first], before, false);
  raise_gap(*this, tracks[last + 1], after, false);

  // The span's current minimum: its tracks and the gaps between them.
  int64_t spanned = tracks[first].min;
  for (int t = first + 1; t <= last; ++t) spanned += int64_t(tracks[t].min) + tracks[t].gap;
  if (m.min < spanned && !has_max(m) && m.flex == 0) return;  // the tracks already suffice

  int p = std::max(m.preferred, m.min);
  int64_t high = has_max(m) ? max_of(m) : p;
  int64_t low = m.min;
  // Everything outside the span (the gap before `first` belongs to neither side).
  for (int e = 0; e < entry_count(); ++e) {
    if (e >= first && e <= last) continue;
    high += int64_t(tracks[e].preferred) + tracks[e].gap;
    low += int64_t(tracks[e].min) + tracks[e].gap;
  }
  min_total = std::max(min_total, saturate(low));
  preferred_total = std::max(preferred_total, saturate(high));
  spans.push(grid_span{m.min, has_max(m) ? max_of(m) : grid_no_max, m.flex, first, last});
}

void grid_track_list::reset() {
  for (grid_track& t : tracks) t = grid_track();
  spans.clear();
  min_total = 0;
  preferred_total = 0;
  flex_total = 0;
  cached_length = 0;
  unit_var = {};
  cache_valid_ = false;
}

}  // namespace html
