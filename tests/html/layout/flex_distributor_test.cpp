// Sharing free space by "*" weights: the shares of a table of item lists, fixing at a maximum or
// minimum and sharing again, fill below 1*, the order of computation, large weights without
// overflow, and a long list through the sort.
#include <gtest/gtest.h>

#include <vector>

#include "html/layout/flex_distributor.h"

namespace {

constexpr int32_t none = html::flex_distributor::no_maximum;

struct spec {
  int32_t minimum, maximum, weight;
};

struct share_case {
  const char* name;
  std::vector<spec> items;
  int32_t space;
  bool fill;
  std::vector<int32_t> values;
  int32_t used;
};

TEST(FlexDistributor, SharesTable) {
  const share_case cases[] = {
      {"no flexible item: the minimums", {{10, none, 0}, {20, none, 0}}, 15, false, {10, 20}, 30},
      {"1* with fill", {{0, none, 1000}}, 300, true, {300}, 300},
      {"0.5* with fill takes half", {{0, none, 500}}, 300, true, {150}, 150},
      {"0.5* without fill takes all", {{0, none, 500}}, 300, false, {300}, 300},
      {"1* and 3*", {{0, none, 1000}, {0, none, 3000}}, 400, false, {100, 300}, 400},
      {"3* capped at 200, 1* takes the rest", {{0, none, 1000}, {0, 200, 3000}}, 1000, false, {800, 200}, 1000},
      {"a minimum above the share is kept", {{300, none, 1000}, {0, none, 1000}}, 400, false, {300, 100}, 400},
      {"a weight-0 minimum is taken off first", {{50, none, 0}, {0, none, 1000}}, 400, false, {50, 350}, 400},
      {"inherit as maximum counts as 0", {{0, int32_t(0x80000001u), 1000}, {0, none, 1000}}, 100, false, {0, 100}, 100},
      {"a maximum below the minimum is raised", {{40, 10, 1000}, {0, none, 1000}}, 100, false, {40, 60}, 100},
      {"zero space: the minimums", {{5, none, 1000}}, 0, false, {5}, 5},
      {"integer shares leave a remainder", {{0, none, 1000}, {0, none, 1000}, {0, none, 1000}}, 100, false, {33, 33, 34}, 100},
  };
  for (const share_case& c : cases) {
    SCOPED_TRACE(c.name);
    html::flex_distributor d(int(c.items.size()));
    for (const spec& s : c.items) d.add(s.minimum, s.maximum, s.weight);
    EXPECT_EQ(d.distribute(c.space, c.fill), c.used);
    ASSERT_EQ(d.count(), int(c.values.size()));
    for (int k = 0; k < d.count(); ++k) EXPECT_EQ(d.value(k), c.values[size_t(k)]) << "item " << k;
  }
}

TEST(FlexDistributor, NoFlexibleItemLeavesNegativeRemainder) {
  html::flex_distributor d;
  d.add(100, none, 0);
  d.add(50, none, 0);
  EXPECT_EQ(d.distribute(120, false), 150);
  EXPECT_EQ(d.remaining(), -30);
}

TEST(FlexDistributor, SumsOfLimits) {
  html::flex_distributor d;
  d.add(10, none, 1000);  // flexible without a maximum: 32000
  d.add(20, none, 0);     // rigid without a maximum: its minimum
  d.add(5, 7, 0);
  EXPECT_EQ(d.sum_of_minimums(), 35);
  EXPECT_EQ(d.sum_of_maximums(), 32000 + 20 + 7);
  EXPECT_EQ(d.total_weight(), 1000);
}

TEST(FlexDistributor, LargeWeightsDoNotOverflow) {
  {
    html::flex_distributor d;
    d.add(0, none, 1000000);
    EXPECT_EQ(d.distribute(5000, false), 5000);
    EXPECT_EQ(d.value(0), 5000);
  }
  {
    html::flex_distributor d;
    d.add(0, none, 1000000);
    d.add(0, none, 3000000);
    EXPECT_EQ(d.distribute(3000, false), 3000);
    EXPECT_EQ(d.value(0), 750);
    EXPECT_EQ(d.value(1), 2250);
  }
  {
    // Space near the i32 limit with a million-weight item stays in range.
    html::flex_distributor d;
    d.add(0, none, 1000000);
    d.add(0, none, 1);
    EXPECT_EQ(d.distribute(2000000000, false), 2000000000);
    EXPECT_EQ(int64_t(d.value(0)) + d.value(1), 2000000000);
  }
}

TEST(FlexDistributor, ManyItemsThroughTheSort) {
  // 200 items of mixed weights with caps: every capped item ends at its cap, the others share
  // the rest in proportion, and nothing is lost.
  html::flex_distributor d;
  int64_t capped_total = 0;
  for (int k = 0; k < 200; ++k) {
    int32_t weight = 1000 * (1 + (k * 37) % 11);
    int32_t cap = k % 3 == 0 ? 5 : none;
    if (cap != none) capped_total += cap;
    d.add(0, cap, weight);
  }
  EXPECT_EQ(d.distribute(100000, false), 100000);
  int64_t sum = 0;
  for (int k = 0; k < 200; ++k) {
    sum += d.value(k);
    if (k % 3 == 0) {
      EXPECT_EQ(d.value(k), 5) << k;
    }
  }
  EXPECT_EQ(sum, 100000);
  // Equal weights among the free items get equal shares (within one pixel of rounding).
  EXPECT_NEAR(d.value(1), d.value(1 + 11 * 3), 1);
  EXPECT_GT(capped_total, 0);
}

}  // namespace
