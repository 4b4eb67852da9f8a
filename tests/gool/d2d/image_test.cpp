// Bitmaps on the surface: uploads per generation, the maximum bitmap size, the pattern ring,
// tiling, and the two surfaces that draw into bitmaps.
#include <gtest/gtest.h>

#include "gool/image_writer.h"
#include "gool/picture_cache.h"
#include "gool/pixel_lock.h"
#include "pal/gfx2d/bitmap.h"
#include "tests/gool/d2d/surface_fixture.h"
#include "tools/scenes/painted_bitmap.h"

namespace {

using d2d_test::drawn;
using d2d_test::pixel;
using gool::argb;
using gool::rect;
using scenes::painted;

// Drawing a bitmap twice uploads it once; a pixel change (a new generation) copies the pixels
// again into the same device bitmap.
TEST(d2d_images, one_upload_per_generation) {
  auto img = painted(4, 4, [](int, int) { return 0xFFFF0000u; });
  auto b = drawn(8, 4, [&](d2d::graphics& g) {
    const uint64_t before = pal::gfx2d::upload_count();
    g.draw_image_at_int(img, {0, 0}, 255);
    g.draw_image_at_int(img, {0, 0}, 255);
    EXPECT_EQ(pal::gfx2d::upload_count() - before, 1u);
    auto first = g.d2d_bitmap(img);
    img->fill(0xFF00FF00);
    g.draw_image_at_int(img, {4, 0}, 255);
    EXPECT_EQ(pal::gfx2d::upload_count() - before, 2u);
    EXPECT_EQ(g.d2d_bitmap(img).ptr(), first.ptr());
    EXPECT_EQ(pal::gfx2d::upload_count() - before, 2u);
  });
  EXPECT_EQ(pixel(b, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(pixel(b, 5, 1), 0xFF00FF00u);
}

// A decoded picture that gave its pixels and device copy back to the picture budget draws the
// same pixels again, decoded from its bytes.
TEST(d2d_images, picture_given_back_draws_the_same) {
  auto decoded = [](uint32_t seed) {
    auto made = painted(24, 16, [seed](int x, int y) { return 0xFF000000u | uint32_t(x * 10 + seed) << 16 | uint32_t(y * 15) << 8 | seed; });
    tool::array<tool::byte> bytes;
    gool::png_writer(bytes).write(*made, 0);
    tool::handle<gool::image> img = gool::image::create_from_data(bytes, "test:picture.png");
    return tool::handle<gool::bitmap>(static_cast<gool::bitmap*>(img.ptr()));
  };
  auto first = decoded(3);
  auto draw = [&] {
    return drawn(40, 30, [&](d2d::graphics& g) { g.render_image(first, {2, 3, 37, 26}, {0, 0, 23, 15}, 200); });
  };
  auto before = draw();
  auto second = decoded(5), third = decoded(7);
  gool::set_decoded_picture_budget(1);  // all but the two most recently used give theirs back
  EXPECT_EQ(gool::decoded_picture_bytes(), 2u * 24 * 16 * 4);
  auto after = draw();
  gool::set_decoded_picture_budget(0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(pixel(after, x, y), pixel(before, x, y)) << x << "," << y;
}

// Past the maximum bitmap size the bitmap shows its top-left part, in place.
TEST(d2d_images, oversized_bitmap_shows_top_left_part) {
  pal::gfx2d::set_maximum_bitmap_size(8192);
  auto img = painted(10000, 10, [](int x, int) { return x < 8192 ? 0xFF0000FFu : 0xFFFF0000u; });
  auto b = drawn(10000, 10, [&](d2d::graphics& g) { g.draw_image_at_int(img, {0, 0}, 255); });
  pal::gfx2d::set_maximum_bitmap_size(pal::gfx2d::default_maximum_bitmap_size);
  EXPECT_EQ(pixel(b, 0, 5), 0xFF0000FFu);
  EXPECT_EQ(pixel(b, 8191, 5), 0xFF0000FFu);
  EXPECT_EQ(pixel(b, 8192, 5), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(b, 9999, 5), 0xFFFFFFFFu);
}

// Empty rectangles draw nothing; the interpolation in force scales as asked.
TEST(d2d_images, render_image_cases) {
  auto img = painted(2, 1, [](int x, int) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
  auto b = drawn(20, 10, [&](d2d::graphics& g) {
    g.render_image(img, {5, 0, 4, 9}, {0, 0, 1, 0}, 255);
    g.render_image(img, {0, 0, 9, 9}, {1, 0, 0, 0}, 255);
    g.set_image_rendering(1);
    g.render_image(img, {10, 0, 19, 9}, {0, 0, 1, 0}, 255);
  });
  EXPECT_EQ(pixel(b, 2, 2), 0xFFFFFFFFu);
  EXPECT_EQ(pixel(b, 14, 5), 0xFFFF0000u);
  EXPECT_EQ(pixel(b, 15, 5), 0xFF0000FFu);
}

// The ring keeps the newest 512 brushes; a new generation clears an image's entries.
TEST(d2d_images, pattern_ring) {
  auto img = painted(32, 16, [](int x, int y) { return 0xFF000000u | uint32_t(x * 16 + y); });
  drawn(4, 4, [&](d2d::graphics& g) {
    auto first = g.pattern_brush(img, {0, 0, 0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(g.pattern_brush(img, {0, 0, 0, 0}).ptr(), first.ptr());
    for (int i = 1; i < 512; ++i) ASSERT_TRUE(g.pattern_brush(img, {i % 32, 0, i % 32, i / 32}));
    EXPECT_EQ(g.pattern_brushes().entries(), 512);
    EXPECT_EQ(g.pattern_brush(img, {0, 0, 0, 0}).ptr(), first.ptr());
    g.pattern_brush(img, {0, 0, 1, 1});  // the 513th replaces the oldest
    EXPECT_EQ(g.pattern_brushes().oldest(), 1);
    EXPECT_NE(g.pattern_brush(img, {0, 0, 0, 0}).ptr(), first.ptr());
    img->bump_generation();
    auto fresh = g.pattern_brush(img, {0, 0, 1, 1});
    int live = 0;
    for (int k = 0; k < 512; ++k) live += g.pattern_brushes().at(k).image ? 1 : 0;
    EXPECT_EQ(live, 1);
    EXPECT_TRUE(fresh);
  });
}

// A bitmap whose pixel array does not match its size draws nothing; a source part smaller than
// the bitmap tiles only that part.
TEST(d2d_images, pixel_count_and_source_part) {
  tool::handle<gool::bitmap> broken(new gool::bitmap({4, 4}, true, false));
  broken->pixel_array().size(3);
  auto halves = painted(4, 4, [](int x, int) { return x < 2 ? 0xFFFF0000u : 0xFF0000FFu; });
  auto b = drawn(16, 8, [&](d2d::graphics& g) {
    g.draw_image_at_int(broken, {0, 0}, 255);
    EXPECT_FALSE(g.d2d_bitmap(broken));
    gool::point origin;
    g.draw_image_tiled(halves, {8, 0, 15, 7}, {2, 0, 3, 3}, origin, {});
  });
  EXPECT_EQ(pixel(b, 1, 1), 0xFFFFFFFFu);
  for (int x = 8; x < 16; ++x) EXPECT_EQ(pixel(b, x, 5), 0xFF0000FFu) << x;
}

// The brush of a tiling carries its own offset: a fill with the same image afterwards starts at
// the origin.
TEST(d2d_images, fill_image_after_tiling_starts_at_origin) {
  auto img = painted(4, 4, [](int x, int) { return x < 2 ? 0xFFFF0000u : 0xFF0000FFu; });
  auto b = drawn(8, 8, [&](d2d::graphics& g) {
    gool::point origin(1, 0);
    g.draw_image_tiled(img, {0, 0, 7, 3}, {0, 0, 3, 3}, origin, {});
    EXPECT_EQ(origin, gool::point(1, 0));
    g.set_fill_image(img);
    g.rectangle({0, 4}, {8, 4}, false, true);
  });
  EXPECT_EQ(pixel(b, 0, 1), 0xFF0000FFu);  // tiled from x = 1: column 0 is the tile's last
  EXPECT_EQ(pixel(b, 1, 1), 0xFFFF0000u);
  EXPECT_EQ(pixel(b, 0, 5), 0xFFFF0000u);
  EXPECT_EQ(pixel(b, 2, 5), 0xFF0000FFu);
}

// An image that renders only at the tile size: no brush can be made from its source size, so
// the tiles are drawn one by one. Any offset, above the tile or negative, covers the whole area.
class tile_only_image : public gool::image {
 public:
  tool::handle<gool::bitmap> to_bitmap(const void*, gool::point size) override {
    if (size != gool::point(8, 8)) return nullptr;
    tool::handle<gool::bitmap> b(new gool::bitmap({8, 8}, true));
    for (int i = 0; i < 64; ++i) b->pixels()[i] = (i % 8) < 2 ? 0xFFFF0000u : 0xFF00FF00u;
    return b;
  }
  gool::point size() const override { return {4, 4}; }
};

TEST(d2d_images, tiles_cover_for_any_offset) {
  for (int off : {0, 3, 11, -5, -13}) {
    tool::handle<gool::image> img(new tile_only_image());
    auto b = drawn(40, 8, [&](d2d::graphics& g) {
      gool::point origin(off, 0);
      g.set_image_rendering(1);
      g.draw_image_tiled(img, {4, 0, 35, 7}, {0, 0, 3, 3}, origin, {8, 8});
    });
    const int shift = ((off % 8) + 8) % 8;
    for (int x = 4; x <= 35; ++x)
      EXPECT_EQ(pixel(b, x, 3), ((x - 4 - shift) % 8 + 8) % 8 < 4 ? 0xFFFF0000u : 0xFF00FF00u)
          << "offset " << off << " x " << x;
    EXPECT_EQ(pixel(b, 3, 3), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(b, 36, 3), 0xFFFFFFFFu);
    // An area of billions of tiles draws only those that show, in the same places.
    auto huge = drawn(40, 8, [&](d2d::graphics& g) {
      gool::point origin(off, 0);
      g.set_image_rendering(1);
      g.draw_image_tiled(img, {4 - 8 * 250000000, 0, 2000000000, 7}, {0, 0, 3, 3}, origin, {8, 8});
    });
    for (int x = 0; x < 40; ++x)
      EXPECT_EQ(pixel(huge, x, 3), ((x - 4 - shift) % 8 + 8) % 8 < 4 ? 0xFFFF0000u : 0xFF00FF00u)
          << "offset " << off << " x " << x;
  }
}

TEST(d2d_images, drawer_keeps_interpolation_of_its_making) {
  auto img = painted(2, 1, [](int x, int) { return x ? 0xFF0000FFu : 0xFFFF0000u; });
  auto b = drawn(20, 4, [&](d2d::graphics& g) {
    g.set_image_rendering(1);
    gool::graphics::drawer draw = g.image_drawer(img);
    g.set_image_rendering(0);
    draw({0, 0, 19, 3}, {0, 0, 1, 0});
  });
  EXPECT_EQ(pixel(b, 9, 1), 0xFFFF0000u);
  EXPECT_EQ(pixel(b, 10, 1), 0xFF0000FFu);
}

// A small one-colour source without a brush fills the area with its colour.
TEST(d2d_images, solid_tile_fills) {
  tool::handle<gool::bitmap> solid(new gool::bitmap({4, 4}, true));
  solid->fill(0xFF123456);
  pal::gfx2d::set_maximum_bitmap_size(2);  // too small for the brush
  auto b = drawn(40, 40, [&](d2d::graphics& g) {
    gool::point origin;
    g.draw_image_tiled(solid, {0, 0, 39, 39}, {0, 0, 3, 3}, origin, {});
  });
  pal::gfx2d::set_maximum_bitmap_size(pal::gfx2d::default_maximum_bitmap_size);
  EXPECT_EQ(pixel(b, 30, 30), 0xFF123456u);
}

TEST(d2d_images, bitmap_bits_surface_keeps_or_clears) {
  struct {
    argb clear, expected_outside;
  } cases[] = {{0x00AFAFAF, 0xFF0000FF}, {0, 0}, {0xFF00FF00, 0xFF00FF00}};
  for (const auto& c : cases) {
    auto b = painted(8, 8, [](int, int) { return 0xFF0000FFu; });
    const uint32_t gen = b->generation();
    static tool::handle<d2d::application> app = d2d::create_application();
    {
      auto g = app->create_bitmap_bits_graphics(b, c.clear, true);
      ASSERT_TRUE(g);
      EXPECT_TRUE(g->targets_bitmap());
      EXPECT_EQ(g->clip_box(), rect(0, 0, 7, 7));
      g->fill_rect(0xFFFF0000, {0, 0, 3, 7});
    }
    EXPECT_GT(b->generation(), gen);
    EXPECT_EQ(pixel(b, 1, 1), 0xFFFF0000u) << std::hex << c.clear;
    EXPECT_EQ(pixel(b, 6, 1), c.expected_outside) << std::hex << c.clear;
  }
}

// The off-screen surface becomes the parent's device bitmap of the bitmap: the parent shows the
// drawing, the pixels and the generation stay; a bitmap larger than the maximum gets no surface.
TEST(d2d_images, bitmap_surface_replaces_parents_device_bitmap) {
  auto img = painted(4, 4, [](int, int) { return 0xFF0000FFu; });
  const uint32_t gen = img->generation();
  auto b = drawn(8, 8, [&](d2d::graphics& parent) {
    gool::application* app = parent.application();
    ASSERT_TRUE(app);
    {
      auto g = app->create_bitmap_graphics(&parent, img, 0xFF00FF00);
      ASSERT_TRUE(g);
      g->fill_rect(0xFFFF0000, {0, 0, 1, 3});
    }
    parent.draw_image_at_int(img, {0, 0}, 255);
    tool::handle<gool::bitmap> huge(new gool::bitmap({20000, 1}, true, false));
    EXPECT_FALSE(app->create_bitmap_graphics(&parent, huge, 0));
  });
  EXPECT_EQ(img->generation(), gen);
  EXPECT_EQ(pixel(img, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(pixel(b, 0, 0), 0xFFFF0000u);
  EXPECT_EQ(pixel(b, 3, 0), 0xFF00FF00u);
}

}  // namespace
