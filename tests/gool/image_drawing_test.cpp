// Composite image drawing on the surface: natural size, tiling, uniform tiles, nine-part splits
// and expansion, and the cache records a surface owns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "gool/expansion.h"
#include "gool/graphics.h"
#include "tests/gool/recording_graphics.h"

namespace {

using gool::point;
using gool::rect;
using gool_test::recording_graphics;
using strings = std::vector<std::string>;

// A w × h bitmap whose every pixel differs (so no part is one colour), opaque.
tool::handle<gool::bitmap> pattern(int w, int h) {
  tool::handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  gool::argb* p = b->pixels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p[y * w + x] = gool::make_pixel(255, x * 8, y * 8, 100);
  return b;
}

// Only the render_image lines of a record.
strings renders(recording_graphics& g) {
  strings out;
  for (auto& c : g.take())
    if (c.rfind("render_image", 0) == 0) out.push_back(c.substr(13));
  return out;
}

TEST(image_drawing_test, natural_size_and_scaled_forms) {
  auto img = pattern(10, 6);
  recording_graphics g(40, 40);
  g.draw_image_at(img, {2.5f, 3}, 200);
  g.draw_image_at_int(img, {4, 5}, 255);
  g.draw_image_in(img, {0, 0, 19.5f, 11}, 255);
  g.draw_image_in_int(img, {1, 1, 0, 5}, 255);  // empty: nothing
  g.draw_image_part(img, {0, 0, 4, 4}, {2, 2, 3, 3}, 9);
  g.draw_image_part_f(img, {0, 0, 4, 4}, {2, 2, 1, 3}, 9);  // empty source: nothing
  g.draw_image_at(nullptr, {0, 0}, 255);
  EXPECT_EQ(renders(g), (strings{"2.5 3 11.5 8 from 0 0 9 5 200", "4 5 13 10 from 0 0 9 5 255",
                                 "0 0 19.5 11 from 0 0 9 5 255", "0 0 4 4 from 2 2 3 3 9"}));
}

TEST(image_drawing_test, repeated_tiles_start_before_the_rectangle_and_are_cut_by_the_clip) {
  auto img = pattern(10, 10);
  recording_graphics g(30, 10);
  g.draw_image_repeated(img, {0, 0, 24, 9}, {3, 0});
  EXPECT_EQ(renders(g), (strings{"-7 0 2 9 from 0 0 9 9 255", "3 0 12 9 from 0 0 9 9 255",
                                 "13 0 22 9 from 0 0 9 9 255", "23 0 32 9 from 0 0 9 9 255"}));
  EXPECT_EQ(g.clip_box(), rect(0, 0, 29, 9));  // the clip is popped again
  // The first tile shows the image's columns 7..9 at x = 0..2; x = 25 is outside the rectangle.
  EXPECT_EQ(g.pixel(0, 0), img->pixels()[7]);
  EXPECT_EQ(g.pixel(24, 0), img->pixels()[1]);
  EXPECT_EQ(g.pixel(25, 0), 0u);
}

TEST(image_drawing_test, tiled_origins_are_normalised_and_written_back) {
  auto img = pattern(10, 10);
  struct {
    point origin, written;
    std::string first;
  } cases[] = {
      {{25, 0}, {-5, 0}, "5 20 14 29"},
      {{3, 14}, {-7, -6}, "3 14 12 23"},
      {{-4, -3}, {-4, -3}, "6 17 15 26"},  // negative origins are kept
  };
  for (auto& c : cases) {
    recording_graphics g(100, 100);
    point origin = c.origin;
    g.draw_image_tiled(img, {10, 20, 59, 59}, {0, 0, 9, 9}, origin, {});
    EXPECT_EQ(origin, c.written);
    EXPECT_EQ(renders(g).front(), c.first + " from 0 0 9 9 255");
  }
}

TEST(image_drawing_test, far_negative_origin_draws_only_visible_tiles_with_the_same_pixels) {
  auto img = pattern(10, 10);
  recording_graphics near(40, 20), far(40, 20);
  point o1(0, 0), o2(-2000000000, -1999999990);
  near.draw_image_tiled(img, {5, 0, 34, 19}, {0, 0, 9, 9}, o1, {});
  far.draw_image_tiled(img, {5, 0, 34, 19}, {0, 0, 9, 9}, o2, {});
  EXPECT_EQ(near.pixels, far.pixels);
  EXPECT_EQ(renders(far).size(), 6u);  // three columns by two rows
}

TEST(image_drawing_test, tile_size_scales_the_source_into_each_tile) {
  auto img = pattern(10, 10);
  recording_graphics g(20, 20);
  point origin;
  g.draw_image_tiled(img, {0, 0, 9, 4}, {0, 0, 9, 9}, origin, {5, 5});
  EXPECT_EQ(renders(g), (strings{"0 0 4 4 from 0 0 9 9 255", "5 0 9 4 from 0 0 9 9 255"}));
}

TEST(image_drawing_test, a_small_uniform_tile_becomes_one_fill) {
  tool::handle<gool::bitmap> img(new gool::bitmap({8, 8}, true));
  img->fill(0x80FF0000);  // stored premultiplied as (128, 0, 0, 128)
  img->pixels()[63] = 0xFF00FF00;
  recording_graphics g(50, 50);
  point origin(3, 3);
  g.draw_image_tiled(img, {10, 10, 39, 39}, {0, 0, 3, 3}, origin, {});
  // Straight colour: 128 × 256 / 128 = 256, capped at 255.
  EXPECT_EQ(g.take(), strings{"fill_rect 80ff0000 10 10 39 39"});
  EXPECT_EQ(origin, point(3, 3));
  EXPECT_EQ(g.pixel(10, 10), 0x80800000u);
  EXPECT_EQ(g.pixel(9, 10), 0u);

  // The whole 8 × 8 image is not uniform: tiles are drawn.
  g.draw_image_tiled(img, {10, 10, 39, 39}, {0, 0, 7, 7}, origin, {});
  EXPECT_EQ(renders(g).size(), 25u);  // origin 3 becomes -5: five by five tiles
}

TEST(image_drawing_test, split_nine) {
  struct {
    rect r;
    int l, t, rt, b;
    int widths[3], heights[3];
  } cases[] = {
      {{0, 0, 9, 9}, 6, 0, 6, 0, {6, 0, 4}, {0, 10, 0}},     // right border becomes W - left
      {{0, 0, 9, 9}, 2, 3, 3, 4, {2, 5, 3}, {3, 3, 4}},      // fits: unchanged
      {{0, 0, 9, 9}, 0, 12, 0, 0, {0, 10, 0}, {10, 0, 0}},   // top too big, bottom 0: top = H
      {{0, 0, 9, 9}, 0, 0, 15, 0, {0, 0, 10}, {0, 10, 0}},   // left 0: right = W
      {{5, 5, 14, 9}, 20, 0, 3, 0, {10, 0, 0}, {0, 5, 0}},   // W - left < 0: right 0, left = W
  };
  for (auto& c : cases) {
    rect parts[9];
    gool::graphics::split_nine(c.r, c.l, c.t, c.rt, c.b, parts);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(parts[i].width(), c.widths[i]) << i;
      EXPECT_EQ(parts[3 * i].height(), c.heights[i]) << i;
    }
    // The columns follow each other across the rectangle.
    EXPECT_EQ(parts[0].left, c.r.left);
    EXPECT_EQ(parts[8].right, c.r.right);
    EXPECT_EQ(parts[8].bottom, c.r.bottom);
  }
}

TEST(image_drawing_test, expanded_parts_in_order_with_seam_overlap_under_a_transform) {
  auto img = pattern(30, 30);
  gool::expansion_params stretch{10, 10, 10, 10, 2, 2, 0, 0, 2};
  const strings plain = {
      "10 10 49 49 from 10 10 19 19 255",  // centre
      "10 0 49 9 from 10 0 19 9 255",      // top
      "0 10 9 49 from 0 10 9 19 255",      // left
      "50 10 59 49 from 20 10 29 19 255",  // right
      "10 50 49 59 from 10 20 19 29 255",  // bottom
      "0 0 9 9 from 0 0 9 9 255",          // corners
      "50 0 59 9 from 20 0 29 9 255",
      "0 50 9 59 from 0 20 9 29 255",
      "50 50 59 59 from 20 20 29 29 255",
  };
  recording_graphics g(60, 60);
  g.draw_image_expanded(img, {0, 0, 59, 59}, stretch, {0, 0, -1, -1});  // empty: whole image
  EXPECT_EQ(renders(g), plain);

  g.transformed = true;
  g.draw_image_expanded(img, {0, 0, 59, 59}, stretch, {0, 0, 29, 29});
  strings grown = plain;
  grown[0] = "9 9 50 50 from 10 10 19 19 255";
  grown[1] = "9 0 50 9 from 10 0 19 9 255";
  grown[2] = "0 9 9 50 from 0 10 9 19 255";
  grown[3] = "50 9 59 50 from 20 10 29 19 255";
  grown[4] = "9 50 50 59 from 10 20 19 29 255";
  EXPECT_EQ(renders(g), grown);
}

TEST(image_drawing_test, a_short_tiled_edge_shows_one_centred_tile) {
  auto img = pattern(30, 30);
  gool::expansion_params tiled{10, 10, 10, 10, 1, 2, 0, 0, 2};
  recording_graphics g(40, 40);
  // 26 wide: the top edge's destination is 6 long, its source 10: (6 - 10) / 2 = -2.
  g.draw_image_expanded(img, {0, 0, 25, 29}, tiled, {});
  strings r = renders(g);
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[1], "8 0 17 9 from 10 0 19 9 255");
  // Cut by the edge's clip: the tile shows source columns 12..17 at x = 10..15.
  EXPECT_EQ(g.pixel(10, 0), img->pixels()[12]);
  EXPECT_EQ(g.pixel(15, 0), img->pixels()[17]);
}

TEST(image_drawing_test, surface_release_unlinks_its_records_from_every_image) {
  auto a = pattern(2, 2), b = pattern(2, 2);
  auto* s1 = new recording_graphics(4, 4);
  tool::handle<gool::graphics> h1(s1), h2(new recording_graphics(4, 4));
  // Records of two surfaces interleaved on each image's list.
  b->backend_cache_for(h2);
  a->backend_cache_for(h1);
  a->backend_cache_for(h2);
  b->backend_cache_for(h1);
  h1 = nullptr;
  for (auto* img : {a.ptr(), b.ptr()}) {
    int n = 0;
    for (gool::cache_record* r = img->first_record(); r; r = r->next_of_image) {
      EXPECT_EQ(r->surface, static_cast<gool::cache_owner*>(h2.ptr()));
      ++n;
    }
    EXPECT_EQ(n, 1);
  }
  h2 = nullptr;
  EXPECT_EQ(a->first_record(), nullptr);
  EXPECT_EQ(b->first_record(), nullptr);
}

}  // namespace
