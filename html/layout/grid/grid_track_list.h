// The track list of one grid axis: each cell's requirements (minimum, maximum, preferred size,
// flex weight, gaps) gathered per track and per span, then sized for an available length either
// directly (every track at its minimum) or through a linear constraint system.
#pragma once

#include <climits>
#include <cstdint>

#include "tool/array.h"
#include "tool/solver/variable.h"

namespace html {

inline constexpr int grid_no_max = INT_MAX;            // a track or span without a maximum
inline constexpr int grid_zero_max = int(0x80000001);  // a measure's "maximum of 0"

// One entry: a track together with the gap before it. The entry after the last track holds
// only the trailing gap.
struct grid_track {
  int min = 0;              // largest minimum of its single-track cells
  int max = grid_no_max;    // smallest maximum of its single-track cells
  int preferred = 0;        // largest preferred size
  int size = 0;             // the minimum while measuring, then the solved size
  int flex = 0;             // largest flex weight (thousandths of one "*")
  tool::constraints::variable size_var;  // made by the first solver sizing, kept until reset
  int gap = 0;              // largest gap required before the track
  int gap_flex = 0;         // largest flex weight of that gap
  int gap_size = 0;         // the solved gap
  int position = 0;         // start of the track: everything before it plus gap_size
  tool::constraints::variable gap_var;
};

// A cell spanning tracks first..last (inclusive).
struct grid_span {
  int min = 0;
  int max = grid_no_max;
  int flex = 0;
  int first = 0;
  int last = 0;
};

// What a cell asks of its tracks: max 0 means none, grid_zero_max a maximum of 0.
struct grid_measure {
  int min = 0;
  int max = 0;
  int flex = 0;
  int preferred = 0;
};

struct grid_gap {
  int pixels = 0;
  int weight = 0;
};

class grid_track_list {
 public:
  tool::array<grid_track> tracks;  // n tracks → n + 1 entries
  tool::array<grid_span> spans;
  int min_total = 0;
  int preferred_total = 0;
  int flex_total = 0;  // only ever tested against 0
  int cached_length = 0;
  int cached_mode = 0;
  int cached_offset = 0;
  tool::constraints::variable unit_var;  // the length of one "*" in the last solver sizing

  // Records a cell lying in track t. A negative index records nothing.
  void add_cell(int t, const grid_measure& m, const grid_gap& before, const grid_gap& after);
  // Records a cell over tracks first..last. A negative or reversed range records nothing.
  void add_spanning_cell(int first, int last, const grid_measure& m, const grid_gap& before,
                         const grid_gap& after);
  // Forgets requirements, spans and solved values; keeps the entries, cached_mode and
  // cached_offset, zeroes cached_length.
  void reset();
  // Entry i, or a shared blank track beyond the end.
  const grid_track& at(int i) const { return tracks.at(i); }
  int entry_count() const { return static_cast<int>(tracks.size()); }

  // Whether the cached answer belongs to the requirements now recorded.
  bool cache_valid() const { return cache_valid_; }

 private:
  friend int solve_grid_tracks(grid_track_list& list, int length, int mode);
  void ensure_entries(int count);
  bool cache_valid_ = false;
};

// Sizes gaps and tracks for the available length and answers the offset at which the tracks
// start: mode 2 centres (half the free length), mode 3 ends (all of it), any other starts (0).
// Cached on (length, mode) until the requirements change.
int solve_grid_tracks(grid_track_list& list, int length, int mode);

}  // namespace html
