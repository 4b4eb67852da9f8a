// The filters' pixel operations on a four-pixel fixture (opaque, half-transparent, transparent and
// grey), with expected pixels worked by hand from the formulas, and the colour-schema ramp.
#include "gool/image_filter_ops.h"

#include <gtest/gtest.h>

#include <functional>

#include "gool/bitmap.h"

namespace gool {
namespace {

using tool::handle;

// Premultiplied: straight (200, 100, 50) opaque and at alpha 128, transparent, grey 128.
handle<bitmap> fixture() {
  handle<bitmap> b(new bitmap({4, 1}, true));
  const argb px[4] = {make_pixel(255, 200, 100, 50), make_pixel(128, 100, 50, 25), 0,
                      make_pixel(255, 128, 128, 128)};
  for (int i = 0; i < 4; ++i) b->pixels()[i] = px[i];
  return b;
}

struct op_case {
  const char* name;
  std::function<void(bitmap&)> run;
  argb want[4];
};

TEST(FilterOps, RecolouringTable) {
  const argb five_of_x[5] = {make_pixel(255, 51, 102, 153), make_pixel(255, 10, 20, 30),
                             make_pixel(255, 10, 20, 30), make_pixel(255, 10, 20, 30),
                             make_pixel(255, 10, 20, 30)};
  const op_case cases[] = {
      {"opacity 1 changes nothing", [](bitmap& b) { filter_ops::opacity(b, 1); },
       {make_pixel(255, 200, 100, 50), make_pixel(128, 100, 50, 25), 0, make_pixel(255, 128, 128, 128)}},
      {"opacity 0.5: alpha A * 127 >> 8", [](bitmap& b) { filter_ops::opacity(b, 0.5f); },
       {make_pixel(126, 98, 49, 24), make_pixel(63, 49, 24, 12), 0, make_pixel(126, 63, 63, 63)}},
      {"colorize red", [](bitmap& b) { filter_ops::colorize(b, make_pixel(255, 255, 0, 0)); },
       {make_pixel(255, 254, 124, 124), make_pixel(128, 127, 62, 62), 0, make_pixel(255, 254, 128, 128)}},
      {"contrast-brightness-gamma 0.5, 0.5, 2",
       [](bitmap& b) { filter_ops::contrast_brightness_gamma(b, 0.5f, 0.5f, 2); },
       {make_pixel(255, 156, 39, 9), make_pixel(128, 78, 19, 4), 0, make_pixel(255, 64, 64, 64)}},
      {"contrast 1, brightness 0.75",
       [](bitmap& b) { filter_ops::contrast_brightness_gamma(b, 1, 0.75f, 1); },
       {make_pixel(255, 255, 136, 36), make_pixel(128, 128, 68, 18), 0, make_pixel(255, 192, 192, 192)}},
      {"contrast-brightness-gamma 0.5, 0.5, 1 changes nothing",
       [](bitmap& b) { filter_ops::contrast_brightness_gamma(b, 0.5f, 0.5f, 1); },
       {make_pixel(255, 200, 100, 50), make_pixel(128, 100, 50, 25), 0, make_pixel(255, 128, 128, 128)}},
      {"saturation 0 (value is max / 256)", [](bitmap& b) { filter_ops::saturation(b, 0); },
       {make_pixel(255, 199, 199, 199), make_pixel(128, 99, 99, 99), 0, make_pixel(255, 127, 127, 127)}},
      {"hue 120", [](bitmap& b) { filter_ops::hue(b, 120); },
       {make_pixel(255, 49, 199, 49), make_pixel(128, 24, 99, 24), 0, make_pixel(255, 127, 127, 127)}},
      {"five-colour schema: grey takes the ramp, strong colours stay",
       [&five_of_x](bitmap& b) { filter_ops::color_schema(b, five_of_x); },
       {make_pixel(255, 200, 100, 50), make_pixel(128, 100, 50, 25), 0, make_pixel(255, 10, 20, 30)}},
      {"one-colour schema of white: grey at ramp step 128",
       [](bitmap& b) { filter_ops::color_schema(b, make_pixel(255, 255, 255, 255)); },
       {make_pixel(255, 200, 100, 50), make_pixel(128, 100, 50, 25), 0, make_pixel(255, 190, 190, 190)}},
  };
  for (const op_case& c : cases) {
    handle<bitmap> b = fixture();
    uint32_t generation = b->generation();
    c.run(*b);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(b->pixels()[i], c.want[i]) << c.name << " pixel " << i << std::hex << " got " << b->pixels()[i];
    EXPECT_EQ(b->generation(), generation) << c.name;
  }
}

TEST(FilterOps, OpacitySetsTheAlphaFlagOnlyWhenItChanges) {
  handle<bitmap> opaque(new bitmap({1, 1}, false));
  opaque->pixels()[0] = 0xFFFFFFFF;
  filter_ops::opacity(*opaque, 1);
  EXPECT_FALSE(opaque->has_alpha());
  filter_ops::opacity(*opaque, 0.5f);
  EXPECT_TRUE(opaque->has_alpha());
  EXPECT_EQ(opaque->pixels()[0], make_pixel(126, 126, 126, 126));
  filter_ops::opacity(*opaque, -3);  // clamped to 0
  EXPECT_EQ(opaque->pixels()[0], 0u);
}

TEST(FilterOps, ColourSchemaRampAndPartialSaturation) {
  // Entry i of each 51-step segment, per byte, with signed division truncating toward zero.
  const argb colours[5] = {make_pixel(255, 51, 100, 102), 0xFF000000, 0xFF000000, 0xFF000000,
                           make_pixel(255, 255, 255, 255)};
  argb ramp[256];
  filter_ops::color_schema_ramp(colours, ramp);
  EXPECT_EQ(ramp[0], 0u);
  EXPECT_EQ(ramp[1], make_pixel(5, 1, 1, 2));
  EXPECT_EQ(ramp[51], colours[0]);
  EXPECT_EQ(ramp[52], make_pixel(255, 50, 99, 100));  // 100 - 100/51 truncates to 99, not 98
  EXPECT_EQ(ramp[102], 0xFF000000u);
  EXPECT_EQ(ramp[205], make_pixel(255, 5, 5, 5));
  EXPECT_EQ(ramp[255], 0xFFFFFFFFu);

  // Pixels with a little colour move part of the way: f = (d / 768) * 16, negative steps floor.
  const argb five[5] = {make_pixel(255, 51, 102, 153), make_pixel(255, 10, 20, 30),
                        make_pixel(255, 10, 20, 30), make_pixel(255, 10, 20, 30),
                        make_pixel(255, 10, 20, 30)};
  handle<bitmap> b(new bitmap({2, 1}, false));
  b->pixels()[0] = make_pixel(255, 150, 128, 110);
  b->pixels()[1] = make_pixel(255, 0, 40, 0);
  filter_ops::color_schema(*b, five);
  EXPECT_EQ(b->pixels()[0], make_pixel(255, 36, 40, 45));
  EXPECT_EQ(b->pixels()[1], make_pixel(255, 17, 44, 51));
}

TEST(FilterOps, Flips) {
  handle<bitmap> b(new bitmap({3, 2}, true));
  for (int i = 0; i < 6; ++i) b->pixels()[i] = argb(i + 1);
  filter_ops::flip_x(*b);
  const argb x[6] = {3, 2, 1, 6, 5, 4};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b->pixels()[i], x[i]);
  filter_ops::flip_y(*b);
  const argb y[6] = {6, 5, 4, 3, 2, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b->pixels()[i], y[i]);
  EXPECT_EQ(b->generation(), 0u);
}

}  // namespace
}  // namespace gool
