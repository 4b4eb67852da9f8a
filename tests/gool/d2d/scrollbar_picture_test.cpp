// Scroll-bar parts painted one by one through the part painter on the default backend, against
// their reference picture.
#include "tests/gool/picture_check.h"

namespace {

// Arrow buttons with centred glyphs, track pieces, rounded thumbs inset by a track-coloured
// border, corners; normal, hover, pressed and disabled bars; a content-box clipped thumb with its
// padding band and shadow; border-box sizing drawing no border.
TEST(ScrollbarPicture, Parts) { EXPECT_TRUE(gool_test::picture_matches("scrollbar_parts")); }

}  // namespace
