// Pictures of the default backend's surface against their references.
#include "tests/gool/picture_check.h"

namespace {

// Six dash styles (solid, dash, dot, dash-dot, dash-dot-dot, custom {3,1,1,1}) at widths 1, 3 and
// 8 with flat caps (dots become squares, the dots of dash-dot vanish); dash-dot with round caps
// (the dots are discs); flat, square and round caps; miter, bevel and round joins.
TEST(d2d_pictures, strokes) { EXPECT_TRUE(gool_test::picture_matches("d2d_strokes")); }

// A linear gradient padded past both ends; a circular and an elliptical radial gradient (the
// latter with its origin up and right of the centre); one cached brush drawn shifted right by 30,
// then drawn plain (the lower bar starts red at its left edge).
TEST(d2d_pictures, gradients) { EXPECT_TRUE(gool_test::picture_matches("d2d_gradients")); }

// A square rotated by 30 degrees, scaled by (1.5, 0.5) and skewed by 20 degrees, each about its
// centre, over an untransformed grey copy; the red marker shows where the top-left corner went.
TEST(d2d_pictures, transforms) { EXPECT_TRUE(gool_test::picture_matches("d2d_transforms")); }

// A checker scaled with nearest, linear and high-quality filtering; a tile repeated from (5, 3);
// a nine-part frame under a scale of 1.5 with no seam between its parts.
TEST(d2d_pictures, images) { EXPECT_TRUE(gool_test::picture_matches("d2d_images")); }

// Nested clips leave the blue square only where both meet; a faded red layer over a grey stripe;
// a green fill clipped by a rotated square's bounding box.
TEST(d2d_pictures, clips) { EXPECT_TRUE(gool_test::picture_matches("d2d_clips")); }

// Zero scale, a negative dash and NaN points draw nothing; the frame, the bar and the disc drawn
// around them show.
TEST(d2d_pictures, invalid_input) { EXPECT_TRUE(gool_test::picture_matches("d2d_invalid_input")); }

}  // namespace
