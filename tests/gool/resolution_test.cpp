// Resolution and system colours: the default provider over the headless display, rounding of
// scaled sizes, and the system colour codes.
#include "gool/resolution.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gool/system_color.h"
#include "pal/display.h"

namespace gool {
namespace {

using pt = geom::point_t<int>;

TEST(Resolution, DefaultProviderReadsTheScreenOnFirstQuery) {
  setenv(pal::headless_dpi_variable, "144", 1);
  _resolution_provider p;
  EXPECT_EQ(pt(p.ppi_x, p.ppi_y), pt(0, 0));
  EXPECT_EQ(p.pixels_per_inch(), pt(144, 144));
  EXPECT_EQ(p.to_device_pixels({10, -10}, nullptr), pt(15, -15));
  p.set_pixels_per_inch({120, 120});
  EXPECT_EQ(p.pixels_per_inch(), pt(120, 120));
  p.refresh_pixels_per_inch();
  EXPECT_EQ(p.pixels_per_inch(), pt(144, 144));
  unsetenv(pal::headless_dpi_variable);
  p.refresh_pixels_per_inch();
  EXPECT_EQ(p.pixels_per_inch(), pt(96, 96));
  EXPECT_EQ(p.viewport_size(), pt(300, 150));
  for (int code = 18; code <= 27; ++code) EXPECT_EQ(p.system_metric(code), 10);
  EXPECT_EQ(&resolution_provider::instance(), &resolution_provider::instance());
}

TEST(Resolution, ScreenWithoutResolutionCountsAs96) {
  struct blind : pal::display_driver {
    pal::display_resolution resolution() override { return {0, 300}; }
    uint32_t sys_color(int) override { return 0; }
  } d;
  pal::set_display(&d);
  _resolution_provider p;
  EXPECT_EQ(p.pixels_per_inch(), pt(96, 96));
  pal::set_display(nullptr);
}

TEST(Resolution, ScalingRoundsHalvesAwayFromZero) {
  _resolution_provider p;
  p.set_pixels_per_inch({120, 120});
  struct { int in, out; } cases[] = {{1, 1}, {3, 4}, {-3, -4}, {2, 3}, {-2, -3}, {0, 0}, {-1, -1}};
  for (auto c : cases) EXPECT_EQ(p.to_device_pixels({c.in, c.in}, nullptr), pt(c.out, c.out)) << c.in;
  EXPECT_EQ(mul_div(INT32_MAX, 2, 1), -1);  // too large for 32 bits
  EXPECT_EQ(mul_div(INT32_MIN + 1, 1, 1), INT32_MIN + 1);
  EXPECT_EQ(mul_div(5, 5, 0), -1);
}

TEST(Resolution, PixelsToDipsDividesByTheScaleOnlyWhenTheProviderScales) {
  using fpt = geom::point_t<float>;
  _resolution_provider p;
  p.set_pixels_per_inch({192, 144});
  fpt d = p.pixels_to_dips({100.0f, 60.0f});
  EXPECT_FLOAT_EQ(d.x, 50.0f);
  EXPECT_FLOAT_EQ(d.y, 40.0f);
  struct fixed : _resolution_provider {
    bool scaling = true;
    bool scales() override { return scaling; }
    geom::point_t<int> pixels_per_inch() override { return {ppi_x, ppi_y}; }
  } f;
  f.set_pixels_per_inch({0, 192});  // an axis without a resolution keeps its coordinate
  d = f.pixels_to_dips({7.0f, 8.0f});
  EXPECT_FLOAT_EQ(d.x, 7.0f);
  EXPECT_FLOAT_EQ(d.y, 4.0f);
  f.scaling = false;
  d = f.pixels_to_dips({7.0f, 8.0f});
  EXPECT_FLOAT_EQ(d.y, 8.0f);
}

TEST(Resolution, PxAsDipFollowsTheProcessOption) {
  _resolution_provider p;
  EXPECT_FALSE(p.px_as_dip());
  set_px_as_dip_default(true);
  EXPECT_TRUE(p.px_as_dip());
  set_px_as_dip_default(false);
}

TEST(SystemColor, CodesMapToTheScheme) {
  struct scheme : pal::display_driver {
    pal::display_resolution resolution() override { return {96, 96}; }
    uint32_t sys_color(int i) override {
      if (i == pal::color_btnhighlight) return 0x00FFFFFF;
      if (i == pal::color_btnface) return 0x00F0F0F0;
      if (i == pal::color_3dlight) return 0x00E10305;
      return uint32_t(0x00010000 * i + 0x0100 + 7);
    }
  } d;
  pal::set_display(&d);
  EXPECT_EQ(system_color(0xFF000003u), 0xFF000003u);  // not in the table
  EXPECT_EQ(system_color(0x12345678u), 0x12345678u);
  EXPECT_EQ(system_color(0xFF000022u), system_color(0xFF00000Fu));
  EXPECT_EQ(system_color(0xFF00000Fu), 0x00F0F0F0u);
  EXPECT_EQ(system_color(0xFF00001Fu), 0x00F7F7F7u);
  EXPECT_EQ(system_color(0xFF000020u), 0x00E8797Au);  // (E1+F0)/2, (03+F0)/2, (05+F0)/2
  EXPECT_EQ(system_color(0xFF000024u), 0x00060107u);  // window frame, index 6
  EXPECT_EQ(system_color(0xFF000026u), system_color(0xFF00000Du));
  EXPECT_EQ(system_color(0xFF00001Cu), 0x001C0107u);
  pal::set_display(nullptr);
  EXPECT_EQ(system_color(0xFF000005u), 0x00FFFFFFu);  // the headless scheme's window
}

}  // namespace
}  // namespace gool
