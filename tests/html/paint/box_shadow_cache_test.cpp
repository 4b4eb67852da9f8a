// The shadow key hash against values worked out by hand from its mixing, and the cache's
// whole-table flushes at 32 bitmaps and at its pixel budget.
#include <gtest/gtest.h>

#include "html/paint/box_shadow_cache.h"

namespace {

tool::handle<gool::shadow_bitmap> bitmap(int w, int h) {
  return new gool::shadow_bitmap({w, h}, true, true, gool::expansion_params{});
}

TEST(BoxShadowCache, KeyHashMixesEveryFieldInRecordOrder) {
  html::box_shadow_params outset{0, 3, 4, 5, -2, 0x80FF0000u, {1, 2, 3, 4, 5, 6, 7, 8}, 100, 50};
  EXPECT_EQ(outset.hash(), 0xe86451d9u);
  html::box_shadow_params inset;
  inset.inset = 1;
  EXPECT_EQ(inset.hash(), 0xe4a47be2u);
  // Swapping two fields changes the hash.
  html::box_shadow_params swapped = outset;
  std::swap(swapped.width, swapped.height);
  EXPECT_NE(swapped.hash(), outset.hash());
}

TEST(BoxShadowCache, FindsStoredBitmapsAndDropsEverythingAtTheThirtyThirdKey) {
  html::box_shadow_cache cache;
  html::box_shadow_params k;
  for (int i = 0; i < 32; ++i) {
    k.blur = i;
    cache.store(k, bitmap(4, 4));
  }
  ASSERT_EQ(cache.size(), 32u);
  tool::handle<gool::shadow_bitmap> out;
  k.blur = 7;
  EXPECT_TRUE(cache.find(k, out));
  EXPECT_EQ(cache.index_of(k, false), 7);
  k.blur = 99;
  EXPECT_FALSE(cache.find(k, out));
  EXPECT_EQ(cache.index_of(k, false), -1);

  cache.store(k, bitmap(4, 4));
  EXPECT_EQ(cache.size(), 1u) << "the 33rd insertion empties the cache first";
  EXPECT_TRUE(cache.find(k, out));
  k.blur = 7;
  EXPECT_FALSE(cache.find(k, out));
}

TEST(BoxShadowCache, EmptiesBeforeAnInsertPastThePixelBudget) {
  EXPECT_EQ(html::box_shadow_cache::max_pixels, int64_t(1) << 26);
  html::box_shadow_cache cache;
  cache.pixel_budget = 2048;
  html::box_shadow_params k;
  k.blur = 1;
  cache.store(k, bitmap(32, 32));  // half the budget
  k.blur = 2;
  cache.store(k, bitmap(32, 32));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.pixels(), 2048);
  k.blur = 3;
  cache.store(k, bitmap(1, 1));
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.pixels(), 1);
}

}  // namespace
