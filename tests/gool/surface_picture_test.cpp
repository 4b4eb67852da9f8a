// Pictures of the surface's image drawing against their references.
#include "tests/gool/picture_check.h"

namespace {

// Six boxes of a quadrant tile: from the origin (0,0); from (5,3); from (-6,-10); from (25,0),
// which starts one tile to the left (-7); from a far negative origin, looking like origin
// (-3,0); and 8x8 scaled tiles from (2,2). Every box is cut at its edges.
TEST(surface_picture_test, tiling) { EXPECT_TRUE(gool_test::picture_matches("tiling")); }

// A frame image in four boxes: at its natural size; 90x50 with striped edges and the checkered
// centre repeated; 90x50 with them stretched; 26x60 where the top and bottom edges, shorter than
// their source, show one centred tile.
TEST(surface_picture_test, nine_part) { EXPECT_TRUE(gool_test::picture_matches("nine_part")); }

}  // namespace
