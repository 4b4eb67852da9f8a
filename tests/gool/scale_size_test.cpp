// Scaling 96-ppi sizes to a resolution (sign kept, at least 1, large sizes saturating rather than
// collapsing) and the union of inclusive rectangles.
#include <gtest/gtest.h>

#include <climits>

#include "gool/rect_unite.h"
#include "gool/resolution.h"
#include "gool/scale_size.h"

namespace {

class fixed_ppi : public gool::resolution_provider {
 public:
  explicit fixed_ppi(gool::geom::point_t<int> p) : ppi(p) {}
  gool::geom::point_t<int> ppi;
  void set_pixels_per_inch(gool::geom::point_t<int> p) override { ppi = p; }
  gool::geom::point_t<int> pixels_per_inch() override { return ppi; }
  void refresh_pixels_per_inch() override {}
  bool px_as_dip() override { return true; }
  int system_metric(int) override { return 0; }
  gool::geom::point_t<int> viewport_size() override { return {0, 0}; }
};

TEST(ScaleSize, SignKeptAtLeastOneAndSaturating) {
  using pt = gool::geom::point_t<int>;
  struct {
    pt ppi, size, expected;
  } cases[] = {
      {{144, 144}, {0, -10}, {1, -15}},
      {{96, 96}, {7, -7}, {7, -7}},
      {{120, 120}, {3, -3}, {4, -4}},  // 3.75 rounds away from zero
      {{10, 10}, {1, -1}, {1, -1}},    // never below a magnitude of 1
      {{192, 192}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MIN}},
      {{144, 96}, {2000000000, 2000000000}, {INT_MAX, 2000000000}},
      {{0, -96}, {5, 5}, {1, 1}},
  };
  for (const auto& c : cases) {
    fixed_ppi p(c.ppi);
    EXPECT_EQ(gool::scale_size_by_resolution(p, c.size), c.expected) << c.size.x << "," << c.size.y;
  }
}

TEST(RectUnite, EmptyTakesTheOtherAndNonEmptyGrows) {
  using rect = gool::geom::rect_t<int>;
  rect empty;
  rect a{0, 0, 9, 9};
  rect b{5, -5, 20, 3};
  rect r = empty;
  EXPECT_EQ(gool::geom::unite(r, a), a);
  r = empty;
  rect other_empty{3, 3, 1, 1};
  EXPECT_EQ(gool::geom::unite(r, other_empty), other_empty);  // even an empty one
  r = a;
  EXPECT_EQ(gool::geom::unite(r, empty), a);
  EXPECT_EQ(gool::geom::unite(r, b), (rect{0, -5, 20, 9}));
}

}  // namespace
