// The picture of image-map cells, drawn through the default backend, against its reference.
#include "tests/gool/picture_check.h"

namespace {

// A grid picture and its cells as drawn, mirrored, transposed and filtered.
TEST(image_map_picture_test, cells) { EXPECT_TRUE(gool_test::picture_matches("image_map_cells")); }

}  // namespace
