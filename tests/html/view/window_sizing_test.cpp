// Window sizing rules: the aspect ratio kept by each dragged edge and corner, with exact pixel
// counts on inclusive edges, and the smallest and largest sizes applied by the dragged side.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "html/view/window_sizing.h"

namespace {

using rect = gool::geom::rect_t<int>;

struct sizing_case {
  int edge;
  rect before;
  rect after;
};

TEST(WindowSizing, AspectRatioByEdge) {
  const sizing_case cases[] = {
      // Wider than 2:1: the corners move the height edge; 400 wide gives exactly 200 high.
      {3, {0, 0, 399, 99}, {0, 0, 399, 199}},
      {1, {0, 0, 399, 99}, {0, 0, 399, 199}},
      {7, {0, 0, 399, 99}, {0, -100, 399, 99}},
      {9, {0, 0, 399, 99}, {0, -100, 399, 99}},
      // Narrower than 2:1: the corners move the width edge; 100 high gives exactly 200 wide.
      {3, {0, 0, 99, 99}, {0, 0, 199, 99}},
      {9, {0, 0, 99, 99}, {0, 0, 199, 99}},
      {1, {0, 0, 99, 99}, {-100, 0, 99, 99}},
      {7, {0, 0, 99, 99}, {-100, 0, 99, 99}},
      // Exactly 2:1 counts as not wider.
      {3, {10, 10, 209, 109}, {10, 10, 209, 109}},
      // The side edges share the change between the opposite edges.
      {6, {0, 0, 399, 99}, {0, -50, 399, 149}},
      {4, {0, 0, 399, 99}, {0, -50, 399, 149}},
      {2, {0, 0, 399, 99}, {100, 0, 299, 99}},
      {8, {0, 0, 399, 99}, {100, 0, 299, 99}},
      // Fractions truncate toward zero: 301 / 2 = 150.5 high.
      {3, {0, 0, 300, 9}, {0, 0, 300, 149}},
      // Not an edge.
      {5, {0, 0, 399, 99}, {0, 0, 399, 99}},
      {0, {0, 0, 399, 99}, {0, 0, 399, 99}},
  };
  for (const sizing_case& c : cases) {
    SCOPED_TRACE("edge " + std::to_string(c.edge) + " width " + std::to_string(c.before.width()));
    rect r = c.before;
    html::keep_aspect_ratio(c.edge, r, 2.0);
    EXPECT_EQ(r, c.after);
  }
}

TEST(WindowSizing, RatiosWithoutMeaningChangeNothing) {
  for (double ratio : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    rect r{0, 0, 399, 99};
    html::keep_aspect_ratio(3, r, ratio);
    EXPECT_EQ(r, (rect{0, 0, 399, 99})) << ratio;
  }
  // A degenerate rectangle stays within range.
  rect flat{0, 0, 399, -1};
  html::keep_aspect_ratio(3, flat, 2.0);
  EXPECT_LE(flat.right, 399);
}

TEST(WindowSizing, LimitsByDraggedSide) {
  // Width 300 to 600, height 200 to 400.
  const sizing_case cases[] = {
      {6, {0, 0, 199, 299}, {0, 0, 299, 299}},     // too narrow: the right edge moves out
      {4, {0, 0, 199, 299}, {-100, 0, 199, 299}},  // the left edge moves out
      {3, {0, 0, 199, 99}, {0, 0, 299, 199}},      // a corner moves both
      {7, {0, 0, 199, 99}, {-100, -100, 199, 99}},
      {9, {0, 0, 799, 299}, {0, 0, 599, 299}},     // too wide: the right edge comes in
      {1, {0, 0, 799, 299}, {200, 0, 799, 299}},
      {2, {0, 0, 199, 99}, {0, 0, 199, 199}},      // width untouched by the bottom edge
      {8, {0, 0, 799, 599}, {0, 200, 799, 599}},   // nor by the top edge
      {6, {0, 0, 199, 99}, {0, 0, 299, 99}},       // height untouched by a side edge
      {3, {0, 0, 399, 299}, {0, 0, 399, 299}},     // within every limit
  };
  for (const sizing_case& c : cases) {
    SCOPED_TRACE("edge " + std::to_string(c.edge));
    rect r = c.before;
    html::limit_window_width(c.edge, r, 300, 600);
    html::limit_window_height(c.edge, r, 200, 400);
    EXPECT_EQ(r, c.after);
  }
}

}  // namespace
