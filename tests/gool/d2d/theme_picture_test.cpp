// The classic theme's 215 parts at their natural size and at 200 × 30 on the default backend,
// headless, against their reference pictures.
#include <gtest/gtest.h>

#include "gool/theme_95.h"
#include "tests/gool/d2d/surface_fixture.h"
#include "tests/gool/picture_compare.h"
#include "tests/gool/theme_sheet.h"

namespace {

png_io::picture sheet_picture(bool natural) {
  gool_test::theme_sheet sheet{natural};
  tool::handle<gool::theme> classic = new gool::theme_95();
  tool::handle<gool::bitmap> b = d2d_test::drawn(sheet.size().x, sheet.size().y,
                                                 [&](gool::graphics& g) { sheet.draw(g, *classic); });
  png_io::picture p;
  if (!b) return p;
  p.width = b->width, p.height = b->height;
  p.pixels.assign(b->pixels(), b->pixels() + b->pixel_count());
  return p;
}

TEST(ThemePicture, ClassicPartsAtTheirNaturalSize) {
  EXPECT_TRUE(gool_test::picture_matches_file(
      sheet_picture(true), std::string(LX_SOURCE_DIR) + "/tests/gool/pictures/theme_classic_natural.png",
      "theme_classic_natural"));
}

TEST(ThemePicture, ClassicPartsAt200By30) {
  EXPECT_TRUE(gool_test::picture_matches_file(
      sheet_picture(false), std::string(LX_SOURCE_DIR) + "/tests/gool/pictures/theme_classic_200x30.png",
      "theme_classic_200x30"));
}

}  // namespace
