// The quicksort the Array class sorts with, over positions rather than values: `less(i, j)` and
// `swap(i, j)` take indexes, so a comparison that runs script (and moves every object) never
// leaves a stale value behind. Ranges below 10 items finish by insertion; larger ones take the
// middle item to the front as pivot with a median of three, and the smaller part goes first.
// Both partition indexes stay inside their range whatever the comparison answers, so an
// inconsistent comparator only gives some order.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace vks {

template <class Less, class Swap>
void index_sort(int64_t n, Less&& less, Swap&& swap) {
  if (n < 2) return;
  std::vector<std::pair<int64_t, int64_t>> pending;  // inclusive ranges still to sort
  int64_t lo = 0, hi = n - 1;
  for (;;) {
    if (hi - lo + 1 < 10) {
      for (int64_t i = lo + 1; i <= hi; ++i)
        for (int64_t j = i; j > lo && less(j, j - 1); --j) swap(j, j - 1);
      if (pending.empty()) return;
      lo = pending.back().first;
      hi = pending.back().second;
      pending.pop_back();
      continue;
    }
    // Median of three: afterwards item lo+1 ≤ pivot (at lo) ≤ item hi.
    swap(lo + (hi - lo) / 2, lo + 1);
    if (less(hi, lo + 1)) swap(lo + 1, hi);
    if (less(hi, lo)) swap(lo, hi);
    if (less(lo, lo + 1)) swap(lo, lo + 1);
    int64_t i = lo + 1, j = hi;
    for (;;) {
      do ++i;
      while (i < hi && less(i, lo));
      do --j;
      while (j > lo + 1 && less(lo, j));
      if (j < i) break;
      swap(i, j);
    }
    swap(lo, j);
    // Parts [lo, j − 1] and [j + 1, hi]; each is smaller than the range.
    int64_t left = j - lo, right = hi - j;
    if (left < right) {
      pending.emplace_back(j + 1, hi);
      hi = j - 1;
    } else {
      pending.emplace_back(lo, j - 1);
      lo = j + 1;
    }
  }
}

}  // namespace vks
