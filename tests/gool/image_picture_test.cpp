// Pictures of images and bitmaps against their references: animation canvases, blurs, DIBs,
// filtered copies, decoded GIF and APNG frames and EXIF orientations.
#include "tests/gool/picture_check.h"

namespace {

// Seven 40x40 canvases of one animation after each step: blue frame 0; a red square; the red
// area cleared (dispose 2) with a green square; a half-transparent yellow square blended over;
// a white bar; the bar's area restored to blue (dispose 3) with a magenta square; the second
// pass's frame 0. Below: a half-canvas frame 0 animation's last frame, then its second pass
// starting with the left half alone.
TEST(image_picture_test, animation) { EXPECT_TRUE(gool_test::picture_matches("animation")); }

// A black square blurred at radius 0 (sharp), 3 (soft edge) and 10 (a round, fading shadow).
TEST(image_picture_test, shadow_blur) { EXPECT_TRUE(gool_test::picture_matches("shadow_blur")); }

// A cairo-drawn DIB (orange rectangle, blue disc, a white row of rising alpha) as a bitmap with
// alpha (transparent background) and without (black background, the row opaque white).
TEST(image_picture_test, dib_bitmap) { EXPECT_TRUE(gool_test::picture_matches("dib_bitmap")); }

// One landscape through every image filter: sepia-like and five-colour schemas recolouring only
// its grey parts, contrast-brightness-gamma, colorize, opacity, hue, saturation and the flips.
TEST(image_picture_test, image_filters) { EXPECT_TRUE(gool_test::picture_matches("image_filters")); }

// Decoded animations frame by frame: GIF disposals 2 and 3 and a transparent index; APNG dispose
// to background and to previous, over and source blending.
TEST(image_picture_test, gif_frames) { EXPECT_TRUE(gool_test::picture_matches("gif_frames")); }
TEST(image_picture_test, apng_frames) { EXPECT_TRUE(gool_test::picture_matches("apng_frames")); }

// One JPEG stored in the eight EXIF orientations decodes upright each time.
TEST(image_picture_test, exif_orientations) {
  EXPECT_TRUE(gool_test::picture_matches("exif_orientations"));
}

}  // namespace
