// Grid track lists: recording cells and spans, sizing directly and through the constraint
// system, the cache, and extreme inputs.
#include "html/layout/grid/grid_track_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace html {
namespace {

grid_measure at_least(int min, int flex = 0) { return grid_measure{min, 0, flex, min}; }

// Columns with the given minimums and flex weights, no gaps.
grid_track_list columns(const std::vector<int>& mins, const std::vector<int>& flexes = {}) {
  grid_track_list list;
  for (size_t i = 0; i < mins.size(); ++i)
    list.add_cell(int(i), at_least(mins[i], i < flexes.size() ? flexes[i] : 0), {}, {});
  return list;
}

std::vector<int> sizes(const grid_track_list& list) {
  std::vector<int> out;
  for (int i = 0; i + 1 < list.entry_count(); ++i) out.push_back(list.at(i).size);
  return out;
}
std::vector<int> positions(const grid_track_list& list) {
  std::vector<int> out;
  for (int i = 0; i + 1 < list.entry_count(); ++i) out.push_back(list.at(i).position);
  return out;
}

TEST(GridTrackSizing, RigidAndFlexibleLists) {
  struct {
    std::vector<int> mins, flexes;
    int length, mode;
    std::vector<int> sizes, positions;
    int answer;
  } cases[] = {
      {{50, 60, 70}, {}, 300, 1, {50, 60, 70}, {0, 50, 110}, 0},
      {{50, 60, 70}, {}, 300, 2, {50, 60, 70}, {0, 50, 110}, 60},
      {{50, 60, 70}, {}, 300, 3, {50, 60, 70}, {0, 50, 110}, 120},
      {{50, 60, 70}, {}, 300, 0, {50, 60, 70}, {0, 50, 110}, 0},
      {{50, 60, 70}, {}, 101, 2, {50, 60, 70}, {0, 50, 110}, -39},  // overflow, halved toward 0
      {{50, 60, 70}, {0, 0, 1000}, 300, 1, {50, 60, 190}, {0, 50, 110}, 0},
      {{50, 60, 70}, {0, 0, 1000}, 300, 3, {50, 60, 190}, {0, 50, 110}, 0},
      {{0, 0}, {1000, 3000}, 400, 1, {100, 300}, {0, 100}, 0},
      {{0, 0}, {1000, 3000}, 403, 1, {100, 303}, {0, 100}, 0},  // truncation to the last
  };
  for (const auto& c : cases) {
    grid_track_list list = columns(c.mins, c.flexes);
    EXPECT_EQ(solve_grid_tracks(list, c.length, c.mode), c.answer) << c.length << " " << c.mode;
    EXPECT_EQ(sizes(list), c.sizes) << c.length << " " << c.mode;
    EXPECT_EQ(positions(list), c.positions) << c.length << " " << c.mode;
  }
}

TEST(GridTrackSizing, FlexibleGapsShareWithTracks) {
  grid_track_list list;
  list.add_cell(0, at_least(40), {}, {10, 1000});  // a flexible gap of at least 10 after it
  list.add_cell(1, at_least(40, 1000), {}, {});
  solve_grid_tracks(list, 200, 1);
  EXPECT_EQ(list.at(0).size, 40);
  EXPECT_EQ(list.at(1).gap_size, list.at(1).size);  // both 1* of the same unit
  EXPECT_EQ(list.at(1).gap_size + list.at(1).size, 160);
  EXPECT_EQ(list.at(1).position, 40 + list.at(1).gap_size);
}

TEST(GridTrackSizing, SpansAreMetOrSkipped) {
  // Two rigid columns with a 10 pixel gap and a third one; a span over the first two needs 200.
  grid_track_list list;
  list.add_cell(0, at_least(50), {}, {});
  list.add_cell(1, at_least(60), {10, 0}, {});
  list.add_cell(2, at_least(100), {}, {});
  list.add_spanning_cell(0, 1, at_least(200), {}, {});
  ASSERT_EQ(list.spans.size(), 1u);
  solve_grid_tracks(list, 220, 1);
  EXPECT_GE(list.at(0).size + list.at(1).gap_size + list.at(1).size, 200);
  EXPECT_EQ(list.at(2).position + list.at(2).size, 220);
  EXPECT_EQ(list.at(1).position, list.at(0).size + 10);

  // Fixed outer gaps leave 280 for a span needing 500: that span (and its maximum) is skipped,
  // the next one still applies.
  grid_track_list outer;
  outer.add_cell(0, at_least(50), {10, 0}, {});
  outer.add_cell(1, at_least(60), {}, {10, 0});
  outer.add_spanning_cell(0, 1, grid_measure{500, 600, 0, 500}, {}, {});
  outer.add_spanning_cell(0, 0, at_least(200), {}, {});
  solve_grid_tracks(outer, 300, 1);
  EXPECT_GE(outer.at(0).size, 200);
  EXPECT_EQ(outer.at(0).size + outer.at(1).size, 280);
  EXPECT_EQ(outer.at(1).position, 10 + outer.at(0).size);
}

TEST(GridTrackSizing, SystemsPastTheBudgetAreSizedDirectly) {
  // 40 cells spanning 2,000 flexible columns, one cell spanning all of 700 columns, and 2,000
  // flexible columns alone: each list is sized as if nothing spanned or flexed (every column at
  // its minimum), not left to the solver for seconds per pass.
  struct budget_case {
    int columns, spanning_cells, span_last;
  } cases[] = {{2000, 40, 1999}, {700, 1, 699}, {2000, 0, 0}};
  for (const budget_case& c : cases) {
    const int n = c.columns;
    grid_track_list list = columns(std::vector<int>(n, 3), std::vector<int>(n, 1));
    for (int i = 0; i < c.spanning_cells; ++i) list.add_spanning_cell(0, c.span_last, at_least(50000), {}, {});
    ASSERT_EQ(list.spans.size(), size_t(c.spanning_cells));
    EXPECT_EQ(solve_grid_tracks(list, 100000, 3), 100000 - 3 * n) << n;
    EXPECT_EQ(sizes(list), std::vector<int>(n, 3)) << n;
    EXPECT_EQ(list.at(n - 1).position, 3 * (n - 1)) << n;
  }

  // Under the budget the same kind of span is still met.
  grid_track_list few = columns(std::vector<int>(10, 3), std::vector<int>(10, 1));
  few.add_spanning_cell(0, 9, at_least(500), {}, {});
  solve_grid_tracks(few, 1000, 1);
  int covered = 0;
  for (int s : sizes(few)) covered += s;
  EXPECT_GE(covered, 500);
}

TEST(GridTrackRecording, CellsRaiseTracksAndTotals) {
  grid_track_list list;
  EXPECT_EQ(list.at(5).max, grid_no_max);  // beyond the end: the blank track
  list.add_cell(1, grid_measure{30, 80, 0, 120}, {4, 0}, {6, 500});
  ASSERT_EQ(list.entry_count(), 3);
  const grid_track& t = list.at(1);
  EXPECT_EQ(t.min, 30);
  EXPECT_EQ(t.size, 30);
  EXPECT_EQ(t.max, 80);
  EXPECT_EQ(t.preferred, 80);  // preferred capped by the maximum
  EXPECT_EQ(t.gap, 4);
  EXPECT_EQ(list.at(2).gap, 6);
  EXPECT_EQ(list.at(2).gap_flex, 500);
  EXPECT_EQ(list.min_total, 30 + 4 + 6);
  EXPECT_EQ(list.preferred_total, 80 + 4 + 6);
  EXPECT_EQ(list.flex_total, 500);

  // A smaller cell in the same track changes nothing but the maximum; 0x80000001 caps at 0.
  list.add_cell(1, grid_measure{10, grid_zero_max, 0, 5}, {2, 0}, {});
  EXPECT_EQ(list.at(1).min, 30);
  EXPECT_EQ(list.at(1).max, 0);
  EXPECT_EQ(list.at(1).preferred, 80);
  EXPECT_EQ(list.min_total, 40);

  // Negative or reversed indexes record nothing.
  list.add_cell(-1, at_least(99), {}, {});
  list.add_spanning_cell(2, 1, at_least(999), {}, {});
  list.add_spanning_cell(-3, 1, at_least(999), {}, {});
  EXPECT_EQ(list.min_total, 40);
  EXPECT_TRUE(list.spans.is_empty());
}

TEST(GridTrackRecording, SpanningCells) {
  grid_track_list list;
  list.add_cell(0, grid_measure{20, 0, 0, 25}, {}, {});
  list.add_cell(1, grid_measure{30, 0, 0, 35}, {5, 0}, {});
  list.add_cell(2, grid_measure{40, 0, 0, 45}, {5, 0}, {7, 0});
  int min_before = list.min_total, preferred_before = list.preferred_total;
  ASSERT_EQ(min_before, 20 + 30 + 40 + 5 + 5 + 7);

  // Below the spanned minimum (30 + 5 + 40) without maximum or flex: nothing is recorded, but
  // its gaps raise the minimum total only.
  list.add_spanning_cell(1, 2, at_least(60), {8, 0}, {});
  EXPECT_TRUE(list.spans.is_empty());
  EXPECT_EQ(list.at(1).gap, 8);
  EXPECT_EQ(list.min_total, min_before + 3);
  EXPECT_EQ(list.preferred_total, preferred_before);

  // Above it: the totals count everything outside the span, the gap before it in neither.
  list.add_spanning_cell(1, 2, grid_measure{150, 0, 0, 170}, {}, {});
  ASSERT_EQ(list.spans.size(), 1u);
  EXPECT_EQ(list.min_total, 150 + 20 + 7);
  EXPECT_EQ(list.preferred_total, 170 + 25 + 7);
  const grid_span& s = list.spans[0];
  EXPECT_EQ(s.first, 1);
  EXPECT_EQ(s.last, 2);
  EXPECT_EQ(s.min, 150);
  EXPECT_EQ(s.max, grid_no_max);

  // A maximum (or flex) records even a small span; 0x80000001 is a maximum of 0.
  list.add_spanning_cell(0, 1, grid_measure{10, grid_zero_max, 0, 10}, {}, {});
  ASSERT_EQ(list.spans.size(), 2u);
  EXPECT_EQ(list.spans[1].max, 0);
}

TEST(GridTrackSizing, CacheAndReset) {
  grid_track_list list = columns({50, 60, 70}, {0, 0, 1000});
  EXPECT_EQ(solve_grid_tracks(list, 300, 2), 0);
  EXPECT_TRUE(list.at(2).size_var.valid());
  list.tracks[0].size = 12345;  // a second sizing at the same inputs must not touch the tracks
  EXPECT_EQ(solve_grid_tracks(list, 300, 2), 0);
  EXPECT_EQ(list.at(0).size, 12345);
  EXPECT_EQ(solve_grid_tracks(list, 300, 1), 0);  // another mode sizes again
  EXPECT_EQ(list.at(0).size, 50);

  grid_track_list rigid = columns({50, 60, 70});
  EXPECT_EQ(solve_grid_tracks(rigid, 300, 3), 120);
  rigid.reset();
  EXPECT_EQ(rigid.cached_length, 0);
  EXPECT_EQ(rigid.cached_mode, 3);
  EXPECT_EQ(rigid.cached_offset, 120);
  EXPECT_EQ(rigid.entry_count(), 4);
  EXPECT_EQ(rigid.at(1).min, 0);
  EXPECT_TRUE(rigid.spans.is_empty());
  EXPECT_EQ(rigid.min_total, 0);
  // Reset requirements are sized anew even at length 0 in the cached mode.
  rigid.add_cell(0, at_least(10), {}, {});
  rigid.add_cell(1, at_least(20), {}, {});
  EXPECT_EQ(solve_grid_tracks(rigid, 0, 3), -30);
  EXPECT_EQ(rigid.at(1).position, 10);

  list.reset();
  EXPECT_FALSE(list.at(2).size_var.valid());
}

TEST(GridTrackSizing, ExtremeMeasuresSaturate) {
  grid_track_list list;
  list.add_cell(0, at_least(INT_MAX), {INT_MAX, 0}, {INT_MAX, 0});
  list.add_cell(1, at_least(INT_MAX), {}, {});
  EXPECT_EQ(list.min_total, INT_MAX);
  EXPECT_EQ(solve_grid_tracks(list, INT_MIN, 3), INT_MIN);
  EXPECT_EQ(list.at(1).position, INT_MAX);

  grid_track_list flexible;
  flexible.add_cell(0, at_least(INT_MAX, INT_MAX), {}, {});
  flexible.add_cell(1, at_least(INT_MAX, INT_MAX), {}, {});
  EXPECT_EQ(flexible.flex_total, INT_MAX);
  solve_grid_tracks(flexible, INT_MAX, 2);  // no overflow, whatever the solver answers
  EXPECT_GE(flexible.at(1).position, 0);
}

}  // namespace
}  // namespace html
