// html::flex_distributor: shares free space among items with "*" weights (thousandths: 1* is
// 1000), each within its own minimum and maximum. Every layout with flexible lengths (block flow,
// lines, stacks, tables, positioned boxes) shares through this one class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace html {

class flex_distributor {
 public:
  // A maximum that is "not set"; "inherit" (0x80000001) as a maximum counts as 0.
  static constexpr int32_t no_maximum = int32_t(0x80000000u);
  // What an item without a maximum adds to the sum of maximums while it is flexible.
  static constexpr int32_t open_maximum = 32000;

  struct item {
    int32_t minimum = 0;
    int32_t maximum = no_maximum;
    int32_t value = 0;
    int32_t weight = 0;
  };

  flex_distributor() = default;
  explicit flex_distributor(int count) { reserve(count); }
  void reserve(int count);

  // Appends {minimum, maximum, value = minimum, weight}. A set maximum below the minimum is
  // raised to it; a negative weight counts as 0.
  void add(int32_t minimum, int32_t maximum, int32_t weight);

  // Shares `space`; answers the space used (space less what remains). With `fill`, weights that
  // add up to less than 1* leave the rest of the space free.
  int32_t distribute(int32_t space, bool fill);

  int count() const { return int(items_.size()); }
  // The share of the item at the index in the order of add().
  int32_t value(int index) const { return items_[size_t(index)].value; }
  const item& at(int index) const { return items_[size_t(index)]; }

  int64_t total_weight() const { return total_weight_; }
  // Space left after distribute(); negative when the minimums do not fit.
  int64_t remaining() const { return remaining_; }
  int64_t sum_of_minimums() const { return sum_min_; }
  int64_t sum_of_maximums() const { return sum_max_; }

 private:
  void sort_by_weight(std::vector<int>& order) const;

  std::vector<item> items_;
  // Sums are 64-bit: weights of a million (tables) times thousands of pixels do not fit in i32.
  int64_t total_weight_ = 0;
  int64_t remaining_ = 0;
  int64_t sum_min_ = 0;
  int64_t sum_max_ = 0;
};

}  // namespace html
