// Scenes of images and bitmaps: animation canvases frame by frame, the shadow blur at three radii
// and a DIB section turned into bitmaps. Panels are blended over a grey checkerboard so that
// transparent pixels show.
#include <cairo.h>

#include "gool/animated_image.h"
#include "gool/bitmap.h"
#include "gool/dib32.h"
#include "gool/shadow_bitmap.h"
#include "tools/scenes/scene.h"
#include "tools/scenes/sheet.h"

namespace {

using scenes::checkerboard;
using scenes::picture_of;
using scenes::put;
using tool::handle;
using gool::argb;

handle<gool::bitmap> solid(int w, int h, argb straight) {
  handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  b->fill(straight);
  return b;
}

// Row 1: an animation on a 40x40 canvas, each panel the canvas after one step: frame 0 covers the
// canvas (blue); 1 puts a red square; 2 asks to clear frame 1's area (dispose 2) and puts a green
// square; 3 blends a half-transparent yellow square over both; 4 puts a white bar; 5 restores the
// bar's area (dispose 3) and puts a small magenta square; then the second pass's frame 0.
// Row 2: an animation whose frame 0 covers only the left half: its last frame, then the next
// pass's frame 0 alone on a clear canvas.
png_io::picture animation() {
  handle<gool::bitmap> sheet = checkerboard(7 * 46 + 6, 2 * 46 + 6);
  handle<gool::animated_image> a(new gool::animated_image());
  a->width = a->height = 40;
  a->add_frame(solid(40, 40, 0xFF3050C0u), 100, 0, {0, 0}, 1);
  a->add_frame(solid(16, 16, 0xFFD03030u), 100, 0, {4, 4}, 1);
  a->add_frame(solid(16, 16, 0xFF30A030u), 100, 2, {20, 4}, 1);
  a->add_frame(solid(16, 16, 0x80F0D020u), 100, 1, {12, 14}, 0);
  a->add_frame(solid(30, 6, 0xFFFFFFFFu), 100, 1, {5, 32}, 1);
  a->add_frame(solid(6, 6, 0xFFD020D0u), 100, 3, {30, 24}, 1);
  int viewer = 0;
  for (int step = 0; step < 7; ++step) {
    auto& pb = a->state_for(&viewer);
    if (step) a->advance(pb);
    put(*sheet, *pb.canvas, 6 + step * 46, 6);
  }
  handle<gool::animated_image> half(new gool::animated_image());
  half->width = half->height = 40;
  half->add_frame(solid(20, 40, 0xFF3050C0u), 100, 0, {0, 0}, 1);
  half->add_frame(solid(20, 40, 0xFFD03030u), 100, 1, {20, 0}, 1);
  auto& pb = half->state_for(&viewer);
  half->advance(pb);
  put(*sheet, *pb.canvas, 6, 52);
  half->advance(pb);
  put(*sheet, *pb.canvas, 52, 52);
  return picture_of(*sheet);
}

// A 24x24 opaque black square in a 60x60 shadow bitmap, blurred with radius 0, 3 and 10, side by
// side over the checkerboard.
png_io::picture shadow_blur() {
  handle<gool::bitmap> sheet = checkerboard(3 * 66 + 6, 72);
  int radii[3] = {0, 3, 10};
  for (int i = 0; i < 3; ++i) {
    handle<gool::shadow_bitmap> s(
        new gool::shadow_bitmap({60, 60}, true, true, gool::expansion_params()));
    for (int y = 18; y < 42; ++y)
      for (int x = 18; x < 42; ++x) s->row(y)[x] = 0xFF000000u;
    s->blur({radii[i], radii[i]});
    put(*sheet, *s, 6 + i * 66, 6);
  }
  return picture_of(*sheet);
}

// A 60x40 DIB section: cairo fills an opaque orange rectangle and a blue disc; the bottom eight
// rows are written directly as white with alpha rising from 0 to 255 left to right. Left panel:
// the bitmap made with alpha (the rows fade into the checkerboard); right: without (opaque).
png_io::picture dib_bitmap() {
  handle<gool::bitmap> sheet = checkerboard(2 * 66 + 6, 52);
  handle<gool::dib32> dib(new gool::dib32({60, 40}));
  cairo_t* cr = dib->dc();
  cairo_set_source_rgb(cr, 0.95, 0.55, 0.1);
  cairo_rectangle(cr, 4, 4, 30, 20);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.1, 0.3, 0.9);
  cairo_arc(cr, 40, 18, 12, 0, 6.2831853);
  cairo_fill(cr);
  cairo_surface_flush(cairo_get_target(cr));
  for (int y = 32; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      uint8_t* p = dib->bits() + y * dib->stride() + x * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(x * 255 / 59);
    }
  auto with_alpha = gool::bitmap::bitmap_from_dib(*dib, true);
  auto opaque = gool::bitmap::bitmap_from_dib(*dib, false);
  put(*sheet, *with_alpha, 6, 6);
  put(*sheet, *opaque, 72, 6);
  return picture_of(*sheet);
}

scenes::registrar animation_scene(
    {"animation",
     "animation canvases frame by frame: replace, dispose 2, a blended frame, dispose 3, the "
     "second pass; and a half-canvas frame 0 starting its second pass alone",
     animation});
scenes::registrar shadow_blur_scene(
    {"shadow_blur", "a 24x24 black square blurred with radius 0, 3 and 10", shadow_blur});
scenes::registrar dib_bitmap_scene(
    {"dib_bitmap",
     "a DIB drawn by cairo with a row of rising alpha, made into a bitmap with alpha and without",
     dib_bitmap});

}  // namespace
