// Scenes of the drawing surface's image drawing: tiling from several origins and nine-part
// expansion at several sizes, painted by the recording test surface.
#include "gool/bitmap.h"
#include "gool/expansion.h"
#include "tools/scenes/painted_bitmap.h"
#include "tests/gool/recording_graphics.h"
#include "tools/scenes/scene.h"

namespace {

using gool::point;
using gool::rect;
using scenes::painted;

png_io::picture picture_of(const gool_test::recording_graphics& g) {
  return {g.width, g.height, g.pixels};
}

// A 16 × 16 tile: four coloured quadrants inside a dark one-pixel frame, so position and cut
// show at a glance.
tool::handle<gool::bitmap> quadrant_tile() {
  return painted(16, 16, [](int x, int y) -> gool::argb {
    if (x == 0 || y == 0 || x == 15 || y == 15) return 0xFF202020;
    return y < 8 ? (x < 8 ? 0xFFE04040 : 0xFF40B040) : (x < 8 ? 0xFF4060E0 : 0xFFE0C020);
  });
}

png_io::picture tiling() {
  auto tile = quadrant_tile();
  gool_test::recording_graphics g(220, 110);
  g.fill_rect(0xFFF0F0F0, {0, 0, 219, 109});
  struct {
    point origin, tile_size;
  } cases[] = {
      {{0, 0}, {}},           {{5, 3}, {}},        {{-6, -10}, {}},
      {{25, 0}, {}},          {{-1000003, 0}, {}}, {{2, 2}, {8, 8}},
  };
  for (int i = 0; i < 6; ++i) {
    rect r(10 + (i % 3) * 70, 10 + (i / 3) * 50, 69 + (i % 3) * 70, 49 + (i / 3) * 50);
    point origin = cases[i].origin;
    g.draw_image_tiled(tile, r, {0, 0, 15, 15}, origin, cases[i].tile_size);
  }
  return picture_of(g);
}

// A 30 × 30 frame image cut at 10 pixels: corners in four colours, edges striped across their
// length, a checkered centre.
tool::handle<gool::bitmap> frame_image() {
  return painted(30, 30, [](int x, int y) -> gool::argb {
    const gool::argb corners[4] = {0xFFD03030, 0xFF30A030, 0xFF3050D0, 0xFFD0A020};
    const int col = x < 10 ? 0 : x < 20 ? 1 : 2, row = y < 10 ? 0 : y < 20 ? 1 : 2;
    if (col != 1 && row != 1) return corners[(row / 2) * 2 + col / 2];
    if (col == 1 && row == 1) return ((x / 2 + y / 2) % 2) ? 0xFFFFFFFF : 0xFFB0B0B0;
    if (row == 1) return (y % 4 < 2) ? 0xFF804080 : 0xFFE0B0E0;  // left and right: stripes along y
    return (x % 4 < 2) ? 0xFF208080 : 0xFFA0E0E0;                // top and bottom: along x
  });
}

png_io::picture nine_part() {
  auto img = frame_image();
  gool_test::recording_graphics g(296, 80);
  g.fill_rect(0xFFF0F0F0, {0, 0, 295, 79});
  const gool::expansion_params tiled{10, 10, 10, 10, 0, 0, 0, 0, 0};
  const gool::expansion_params stretched{10, 10, 10, 10, 2, 2, 0, 0, 2};
  struct {
    rect r;
    const gool::expansion_params* params;
  } cases[] = {
      {{10, 10, 39, 39}, &tiled},       // natural size
      {{50, 10, 139, 59}, &tiled},      // larger: edges and centre repeat
      {{150, 10, 239, 59}, &stretched}, // larger: edges and centre stretch
      {{250, 10, 275, 69}, &tiled},     // narrow: the short top and bottom edges show one centred tile
  };
  for (auto& c : cases) g.draw_image_expanded(img, c.r, *c.params, {});
  return picture_of(g);
}

scenes::registrar tiling_scene({"tiling",
                                "a 16x16 quadrant tile repeated into six boxes: origins (0,0), "
                                "(5,3), (-6,-10), (25,0) written back as (-7,0), a far negative "
                                "origin, and tiles scaled to 8x8 from (2,2)",
                                tiling});
scenes::registrar nine_part_scene({"nine_part",
                                   "a 30x30 frame image cut at 10 pixels expanded into four boxes: "
                                   "natural size, 90x50 tiled, 90x50 stretched, 26x60 tiled with "
                                   "centred short edges",
                                   nine_part});

}  // namespace
