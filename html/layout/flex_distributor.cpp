// html::flex_distributor: proportional shares of free space with per-item limits. An item whose
// share reaches its maximum, or falls to its minimum, is fixed there and the walk starts again
// over the others with what is left. Products and sums are 64-bit; shares are clamped to i32.
#include "html/layout/flex_distributor.h"

#include <utility>

#include "tool/mul_div.h"

namespace html {

namespace {

constexpr int32_t inherit_marker = int32_t(0x80000001u);
constexpr int insertion_sort_below = 10;
constexpr int sort_stack_ranges = 40;

}  // namespace

void flex_distributor::reserve(int count) {
  items_.clear();
  if (count > 0) items_.reserve(size_t(count));
  total_weight_ = remaining_ = sum_min_ = sum_max_ = 0;
}

void flex_distributor::add(int32_t minimum, int32_t maximum, int32_t weight) {
  if (maximum == inherit_marker) maximum = 0;
  if (maximum != no_maximum && maximum < minimum) maximum = minimum;
  if (weight < 0) weight = 0;
  items_.push_back({minimum, maximum, minimum, weight});
  total_weight_ += weight;
  sum_min_ += minimum;
  if (maximum != no_maximum)
    sum_max_ += maximum;
  else
    sum_max_ += weight > 0 ? open_maximum : minimum;
}

// Largest weight first: a quicksort over the item indexes (middle pivot, median of three) with an
// explicit stack; the larger half is pushed and the smaller sorted first, so 40 ranges always do.
void flex_distributor::sort_by_weight(std::vector<int>& order) const {
  auto weight = [&](int k) { return items_[size_t(order[size_t(k)])].weight; };
  auto swap_at = [&](int a, int b) { std::swap(order[size_t(a)], order[size_t(b)]); };
  auto insertion_sort = [&](int lo, int hi) {
    for (int i = lo + 1; i <= hi; ++i)
      for (int j = i; j > lo && weight(j - 1) < weight(j); --j) swap_at(j - 1, j);
  };
  struct range { int lo, hi; };
  range stack[sort_stack_ranges];
  int depth = 0;
  int lo = 0, hi = int(order.size()) - 1;
  for (;;) {
    while (hi - lo + 1 >= insertion_sort_below && depth < sort_stack_ranges) {
      int mid = lo + (hi - lo) / 2;
      if (weight(mid) > weight(lo)) swap_at(mid, lo);
      if (weight(hi) > weight(lo)) swap_at(hi, lo);
      if (weight(hi) > weight(mid)) swap_at(hi, mid);
      int32_t pivot = weight(mid);
      int i = lo, j = hi;
      while (i <= j) {
        while (weight(i) > pivot) ++i;
        while (weight(j) < pivot) --j;
        if (i <= j) swap_at(i++, j--);
      }
      if (j - lo < hi - i) {
        stack[depth++] = {i, hi};
        hi = j;
      } else {
        stack[depth++] = {lo, j};
        lo = i;
      }
    }
    insertion_sort(lo, hi);
    if (depth == 0) break;
    --depth;
    lo = stack[depth].lo;
    hi = stack[depth].hi;
  }
}

int32_t flex_distributor::distribute(int32_t space, bool fill) {
  remaining_ = space;
  if (total_weight_ == 0 || space == 0) {
    remaining_ = int64_t(space) - sum_min_;
    return tool::saturate_i32(sum_min_);
  }
  if (fill && total_weight_ < 1000) total_weight_ = 1000;

  std::vector<int> flexible;
  flexible.reserve(items_.size());
  bool same_weight = true;
  for (size_t k = 0; k < items_.size(); ++k) {
    item& it = items_[k];
    it.value = it.minimum;
    if (it.weight == 0) {
      remaining_ -= it.minimum;
      continue;
    }
    if (!flexible.empty() && items_[size_t(flexible.front())].weight != it.weight) same_weight = false;
    flexible.push_back(int(k));
  }
  if (!same_weight) sort_by_weight(flexible);

  // A fixed item leaves the walk and the others keep their order: a pass costs the items still
  // flexible, so thousands of columns fixed one after another at the front stay linear.
  size_t first = 0;
  for (size_t fixes = 0, count = flexible.size(); fixes < count && total_weight_ > 0;) {
    int64_t weights_left = total_weight_;
    int64_t space_left = remaining_;
    size_t fixed_at = flexible.size();
    for (size_t p = first; p < flexible.size(); ++p) {
      item& it = items_[size_t(flexible[p])];
      if (it.weight <= 0) continue;
      int64_t share = tool::saturate_i32(space_left * it.weight / weights_left);
      it.value = int32_t(share);
      if (it.maximum != no_maximum && share >= it.maximum) {
        it.value = it.maximum;
      } else if (it.minimum >= share) {
        it.value = it.minimum;
      } else {
        space_left -= share;
        weights_left -= it.weight;
        continue;
      }
      remaining_ -= it.value;
      total_weight_ -= it.weight;
      it.weight = 0;
      fixed_at = p;
      break;
    }
    if (fixed_at == flexible.size()) {
      remaining_ = space_left;  // what the integer shares left over
      total_weight_ = weights_left;
      break;
    }
    if (fixed_at == first)
      ++first;
    else
      flexible.erase(flexible.begin() + ptrdiff_t(fixed_at));
    ++fixes;
  }
  return tool::saturate_i32(int64_t(space) - remaining_);
}

}  // namespace html
