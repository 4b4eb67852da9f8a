// Stock glyphs: names and codes, shared images, mirrors, sizes at two resolutions and the shapes
// they draw on the recording surface.
#include "gool/stock_image.h"

#include <gtest/gtest.h>

#include "gool/resolution.h"
#include "tests/gool/recording_graphics.h"

namespace gool {
namespace {

TEST(StockImage, NamesCodesAndSharedImages) {
  EXPECT_EQ(stock_image::code_of("arrow-left"), 0);
  EXPECT_EQ(stock_image::code_of("chevron-down-hollow"), 119);
  EXPECT_EQ(stock_image::code_of("circle"), 114);
  EXPECT_EQ(stock_image::code_of("frame"), 115);
  EXPECT_EQ(stock_image::code_of("disk-hollow"), -1);
  EXPECT_EQ(stock_image::code_of("arrow"), -1);
  EXPECT_EQ(stock_image::code_of("ARROW-LEFT"), -1);
  EXPECT_EQ(stock_image::get("nothing-here"), nullptr);
  stock_image* disk = stock_image::get("disk");
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk, stock_image::get("disk"));
  EXPECT_EQ(disk->url, "stock:disk");
  EXPECT_TRUE(disk->is_vector());
  EXPECT_TRUE(disk->has_alpha());
  EXPECT_FALSE(disk->to_bitmap(nullptr, {}));
  EXPECT_TRUE(disk->type_name_is("stock_image"));
}

TEST(StockImage, Mirrors) {
  EXPECT_EQ(stock_image::get("arrow-left-hollow")->mirrored().ptr(),
            stock_image::get("arrow-right-hollow"));
  EXPECT_EQ(stock_image::get("arrow-ne")->mirrored().ptr(), stock_image::get("arrow-nw"));
  EXPECT_EQ(stock_image::get("chevron-left")->mirrored().ptr(), stock_image::get("chevron-right"));
  EXPECT_EQ(stock_image::get("chevron-up")->mirrored().ptr(), stock_image::get("chevron-up"));
  EXPECT_EQ(stock_image::get("arrow-up")->transposed().ptr(), stock_image::get("arrow-up"));
}

TEST(StockImage, SizesScaleWithTheScreen) {
  auto& screen = resolution_provider::instance();
  screen.set_pixels_per_inch({96, 96});
  EXPECT_EQ(stock_image::get("arrow-left")->size(), point(4, 7));
  EXPECT_EQ(stock_image::get("chevron-up-hollow")->size(), point(7, 6));
  screen.set_pixels_per_inch({144, 144});
  EXPECT_EQ(stock_image::get("arrow-left")->size(), point(6, 11));
  screen.set_pixels_per_inch({5, 5});
  EXPECT_EQ(stock_image::get("arrow-ne")->size(), point(1, 1));  // never below 1
  screen.refresh_pixels_per_inch();
}

TEST(StockImage, DrawsItsShape) {
  gool_test::recording_graphics g(40, 40);
  struct {
    const char* name;
    const char* call;
  } cases[] = {
      {"arrow-right", "draw_path | non-zero | begin 0,0 filled | line 10,5 | line 0,10 | close | end s1 f1"},
      {"disk", "ellipse 5,5 5.5,5.5"},
      {"block", "rectangle 0,0 11,11"},
  };
  for (auto& c : cases) {
    g.take();
    stock_image::get(c.name)->draw_pixels(g, {0, 0, 9, 9}, {0, 0, 6, 6}, 255);
    bool found = false;
    for (const std::string& line : g.take())
      found = found || line.rfind(c.call, 0) == 0;
    EXPECT_TRUE(found) << c.name;
  }
}

}  // namespace
}  // namespace gool
