// Pictures of the backend's layers, filters, combined paths, path images and stock shapes against
// their references.
#include "tests/gool/picture_check.h"

namespace {

// Cells of a motif (red disc, green bar, half-transparent blue square) under blur(4),
// brightness(0.5), contrast(2), grayscale(1), hue-rotate(90deg), invert, opacity(0.5),
// saturate(3), sepia, a drop shadow down and right, blur(4) then grayscale(1) (a grey blur),
// brightness(1) and no filter (the last two alike). Blurs stop hard at their cell's edge.
TEST(d2d_layer_pictures, filters) { EXPECT_TRUE(gool_test::picture_matches("d2d_filters")); }

// Two overlapping circles united (one blue shape), intersected (a lens), exclusive-or (the lens
// left white) and the second taken from the first (a crescent on the left).
TEST(d2d_layer_pictures, combine) { EXPECT_TRUE(gool_test::picture_matches("d2d_combine")); }

// A line from the top-left corner to the bottom middle of a 200 x 100 box, and a frame 10 in
// from every edge of the box below, its far corners written as negative "E" coordinates.
TEST(d2d_layer_pictures, path_images) {
  EXPECT_TRUE(gool_test::picture_matches("d2d_path_images"));
}

// A star-shaped path layer (blue over orange) at opacity 200 with the stripes showing through; a
// green radial mask layer strongest at its centre, then the inverse, clear at its centre.
TEST(d2d_layer_pictures, path_and_mask_layers) {
  EXPECT_TRUE(gool_test::picture_matches("d2d_path_mask_layers"));
}

// Stock glyphs filled and hollow; a connector with an arrow, one with a circle and an arrow, one
// with circles at both ends; a five- and an eight-rayed star; arcs of a quarter (a filled sliver),
// a half (stroked only) and three quarters, each closed by its chord.
TEST(d2d_layer_pictures, stock_shapes) {
  EXPECT_TRUE(gool_test::picture_matches("d2d_stock_shapes"));
}

}  // namespace
