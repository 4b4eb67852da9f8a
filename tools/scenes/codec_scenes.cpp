// Scenes of decoded pictures and filtered copies: every image filter on one photo-like bitmap, GIF
// and APNG canvases frame by frame, and a JPEG in its eight EXIF orientations. The encoded files
// are written here by the fixture writers the reader tests use, then decoded by the engine.
#include <array>
#include <cmath>

#include "gool/animated_image.h"
#include "gool/bitmap.h"
#include "gool/image.h"
#include "gool/image_filters.h"
#include "tools/gif_builder.h"
#include "tools/image_fixtures.h"
#include "tools/scenes/scene.h"
#include "tools/scenes/sheet.h"

namespace {

using scenes::checkerboard;
using scenes::picture_of;
using scenes::put;
using gool::argb;
using gool::test::file_bytes;
using tool::handle;

argb rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// A 64x48 landscape: a sky from deep to pale blue, a yellow-orange sun, green hills over brown
// ground, a red post on the left (so flips show), a half-transparent white cloud, a grey ramp
// along the bottom (colour schemas recolour grey and keep strong colours) and a fully
// transparent notch in the top right corner.
handle<gool::bitmap> landscape() {
  const int w = 64, h = 48;
  handle<gool::bitmap> b(new gool::bitmap({w, h}, true));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      argb p;
      double hill = 30 + 4 * std::sin(x / 9.0);
      if (y > hill + 8) {
        p = rgb(120, 80, 40);
      } else if (y > hill) {
        p = rgb(40, 140 + (x * 2) % 40, 50);
      } else {
        int t = y * 255 / 30;
        p = rgb(30 + t / 3, 60 + t / 2, 200 + t / 5);
        int dx = x - 44, dy = y - 12;
        if (dx * dx + dy * dy <= 49) p = rgb(250, 200 - (dx * dx + dy * dy) * 2, 40);
      }
      if (x >= 6 && x < 10 && y >= 18 && y < 40) p = rgb(200, 30, 30);
      if (x >= 14 && x < 34 && y >= 6 && y < 14) {
        // White at alpha 160 over the sky.
        argb s = p;
        int r = ((s >> 16 & 0xFF) * 95 + 255 * 160) / 255, g = ((s >> 8 & 0xFF) * 95 + 255 * 160) / 255,
            bl = ((s & 0xFF) * 95 + 255 * 160) / 255;
        p = rgb(r, g, bl);
        p = (p & 0x00FFFFFFu) | 0xE0000000u;
      }
      if (y >= h - 5) p = rgb(x * 4, x * 4, x * 4);
      if (x >= w - 8 && y < 8) p = 0;
      b->row(y)[x] = gool::premultiply(p);
    }
  return b;
}

handle<gool::image_filter> color_schema_1(argb c) {
  auto* f = new gool::image_filter_color_schema_1();
  f->color = c;
  return f;
}
handle<gool::image_filter> color_schema_5() {
  auto* f = new gool::image_filter_color_schema_5();
  argb ramp[5] = {rgb(20, 0, 60), rgb(120, 0, 120), rgb(220, 60, 60), rgb(250, 170, 0), rgb(255, 255, 200)};
  for (int i = 0; i < 5; ++i) f->colors[i] = ramp[i];
  return f;
}
handle<gool::image_filter> cbg(float c, float b, float g) {
  auto* f = new gool::image_filter_contrast_brightness_gamma();
  f->contrast = c;
  f->brightness = b;
  f->gamma = g;
  return f;
}
handle<gool::image_filter> colorize(argb c) {
  auto* f = new gool::image_filter_colorize();
  f->color = c;
  return f;
}
template <class F>
handle<gool::image_filter> amount(float a) {
  auto* f = new F();
  f->amount = a;
  return f;
}

// Two rows of six panels over the checkerboard. Row 1: the landscape as it is; color-schema
// brown (the grey ramp and the cloud turn brown, strong colours stay); the five-colour ramp (grey
// runs dark purple, red, orange, pale yellow); contrast 0.8, brightness 0.6, gamma 1.6; colorize
// blue; opacity 0.5. Row 2: hue 120 degrees (every colour turned green); saturation 0 (grey);
// saturation 0.5 (muted); flip-x (post on the right); flip-y (upside down); flip-x then hue 180
// as one chain (cyan, post on the right).
png_io::picture image_filters() {
  handle<gool::bitmap> source = landscape();
  handle<gool::image_filter> flip_then_hue = new gool::image_filter_flip_x();
  flip_then_hue->next = amount<gool::image_filter_hue>(180);
  handle<gool::image_filter> chains[12] = {
      nullptr,
      color_schema_1(rgb(112, 66, 20)),
      color_schema_5(),
      cbg(0.8f, 0.6f, 1.6f),
      colorize(rgb(40, 90, 230)),
      amount<gool::image_filter_opacity>(0.5f),
      amount<gool::image_filter_hue>(120),
      amount<gool::image_filter_saturation>(0),
      amount<gool::image_filter_saturation>(0.5f),
      new gool::image_filter_flip_x(),
      new gool::image_filter_flip_y(),
      flip_then_hue,
  };
  handle<gool::bitmap> sheet = checkerboard(6 * 70 + 6, 2 * 54 + 6);
  for (int i = 0; i < 12; ++i) {
    handle<gool::image> panel = source->filtered(chains[i].ptr());
    put(*sheet, static_cast<gool::bitmap&>(*panel), 6 + (i % 6) * 70, 6 + (i / 6) * 54);
  }
  return picture_of(*sheet);
}

// Each frame of an animated image on its canvas, after each step, in a row from `y`.
void frames_row(gool::bitmap& sheet, gool::image* img, int steps, int y, int pitch) {
  auto* a = img ? static_cast<gool::animated_image*>(img->interface_of(gool::animated_image::tag()))
                : nullptr;
  if (!a) return;
  int viewer = 0;
  for (int step = 0; step < steps; ++step) {
    auto& pb = a->state_for(&viewer);
    if (step) a->advance(pb);
    put(sheet, *pb.canvas, 6 + step * pitch, y);
  }
}

// A frame of one colour index with a graphic control record (delay 10, no transparent index).
gool::test::gif_frame gif_block(int left, int top, int w, int h, uint8_t index, int disposal) {
  gool::test::gif_frame f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  f.indices.assign(size_t(w * h), index);
  f.delay = 10;
  f.disposal = disposal;
  return f;
}

// A 40x40 GIF over a six-colour table, canvases after each step: frame 0 fills it blue; frame 1
// puts a red square (disposal 2: clear to transparent afterwards); frame 2 a green square, the
// red area now cleared; frame 3 a white bar kept (disposal 1); frame 4 a yellow square with a
// transparent index making a window (disposal 3: restore afterwards); frame 5 a magenta dot, the
// yellow square gone and the bar back; then the second pass's frame 0.
png_io::picture gif_frames() {
  std::vector<uint8_t> table = {48, 80, 192, 208, 48, 48, 48, 160, 48, 255, 255, 255, 240, 208, 32, 208, 32, 208};
  gool::test::gif_builder g(40, 40, table);
  g.loop(0);
  g.frame(gif_block(0, 0, 40, 40, 0, 1));
  g.frame(gif_block(4, 4, 16, 16, 1, 2));
  g.frame(gif_block(20, 4, 16, 16, 2, 1));
  g.frame(gif_block(5, 30, 30, 6, 3, 1));
  gool::test::gif_frame yellow = gif_block(10, 14, 18, 18, 4, 3);
  yellow.transparent = 5;
  for (int y = 6; y < 12; ++y)
    for (int x = 6; x < 12; ++x) yellow.indices[size_t(y * 18 + x)] = 5;
  g.frame(yellow);
  g.frame(gif_block(28, 20, 6, 6, 5, 1));
  g.trailer();
  handle<gool::image> img =
      gool::image::create_from_bytes(tool::bytes(g.bytes.data(), g.bytes.size()), "scene:frames.gif");
  handle<gool::bitmap> sheet = checkerboard(7 * 46 + 6, 52);
  frames_row(*sheet, img.ptr(), 7, 6, 46);
  return picture_of(*sheet);
}

// A 40x40 APNG, canvases after each step: frame 0 fills it blue (dispose to background, so the
// next frame starts from clear); frame 1 a red square alone (dispose none); frame 2 a green
// half-transparent square blended over the red (dispose to previous); frame 3 a white bar over
// the restored red square, replacing with "source" so its transparent hole stays a hole; then the
// second pass's frame 0.
png_io::picture apng_frames() {
  using gool::test::rgba_png;
  std::vector<gool::test::apng_frame_spec> frames(4);
  auto frame = [](file_bytes png, uint32_t x, uint32_t y, uint8_t dispose, uint8_t blend) {
    gool::test::apng_frame_spec f;
    f.png = std::move(png);
    f.x = x;
    f.y = y;
    f.delay_num = 1;
    f.delay_den = 10;
    f.dispose = dispose;
    f.blend = blend;
    return f;
  };
  frames[0] = frame(rgba_png(40, 40, 48, 80, 192, 255), 0, 0, 1, 0);
  frames[1] = frame(rgba_png(16, 16, 208, 48, 48, 255), 4, 4, 0, 0);
  frames[2] = frame(rgba_png(16, 16, 48, 160, 48, 128), 12, 12, 2, 1);
  std::vector<uint8_t> bar;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 30; ++x) {
      bool hole = x >= 12 && x < 18;
      bar.insert(bar.end(), {255, 255, 255, uint8_t(hole ? 0 : 255)});
    }
  frames[3] = frame(gool::test::png_file(30, 8, PNG_COLOR_TYPE_RGB_ALPHA, bar), 2, 8, 0, 0);
  file_bytes f = gool::test::apng_file(40, 40, frames);
  handle<gool::image> img = gool::image::create_from_bytes(tool::bytes(f.data(), f.size()), "scene:frames.png");
  handle<gool::bitmap> sheet = checkerboard(5 * 46 + 6, 52);
  frames_row(*sheet, img.ptr(), 5, 6, 46);
  return picture_of(*sheet);
}

// A 40x30 JPEG whose four quadrants are red (top left), green (top right), blue (bottom left) and
// white (bottom right), with a black stripe along the top edge, stored with EXIF orientations 1
// to 8; each decodes upright, so every panel shows the same picture: red top left, the stripe on
// top. (Orientations 5 to 8 are stored 30x40 and turned back to 40x30.)
png_io::picture exif_orientations() {
  const int w = 40, h = 30;
  auto upright = [&](int x, int y) -> std::array<uint8_t, 3> {
    if (y < 3) return {0, 0, 0};
    bool right = x >= w / 2, bottom = y >= h / 2;
    if (!right && !bottom) return {220, 30, 30};
    if (right && !bottom) return {30, 200, 30};
    if (!right) return {30, 30, 220};
    return {240, 240, 240};
  };
  handle<gool::bitmap> sheet = checkerboard(8 * 46 + 6, 46);
  for (int o = 1; o <= 8; ++o) {
    // The stored picture: the upright one put through the inverse of the orientation.
    bool swap = o >= 5;
    int sw = swap ? h : w, sh = swap ? w : h;
    std::vector<uint8_t> samples;
    for (int sy = 0; sy < sh; ++sy)
      for (int sx = 0; sx < sw; ++sx) {
        int x = 0, y = 0;
        switch (o) {
          case 1: x = sx, y = sy; break;
          case 2: x = w - 1 - sx, y = sy; break;
          case 3: x = w - 1 - sx, y = h - 1 - sy; break;
          case 4: x = sx, y = h - 1 - sy; break;
          case 5: x = sy, y = sx; break;
          case 6: x = w - 1 - sy, y = sx; break;
          case 7: x = w - 1 - sy, y = h - 1 - sx; break;
          case 8: x = sy, y = h - 1 - sx; break;
        }
        auto c = upright(x, y);
        samples.insert(samples.end(), c.begin(), c.end());
      }
    file_bytes plain = gool::test::jpeg_file(sw, sh, samples);
    file_bytes f = gool::test::splice_segment(plain, 0xE1, gool::test::exif_body({{274, 3, 1, uint32_t(o)}}));
    handle<gool::image> img = gool::image::create_from_bytes(tool::bytes(f.data(), f.size()), "scene:o.jpg");
    if (img && img->is_bitmap()) put(*sheet, static_cast<gool::bitmap&>(*img), 6 + (o - 1) * 46, 8);
  }
  return picture_of(*sheet);
}

scenes::registrar image_filters_scene(
    {"image_filters",
     "a landscape as it is, then sepia, a five-colour ramp, contrast-brightness-gamma, colorize "
     "blue, opacity 0.5; hue 120, saturation 0 and 0.5, flip-x, flip-y, flip-x with hue 180",
     image_filters});
scenes::registrar gif_frames_scene(
    {"gif_frames",
     "a decoded GIF's canvases: blue, red square, its area cleared under a green square (dispose "
     "2), a kept bar, a yellow square with a transparent window, restored (dispose 3) under a "
     "magenta dot, the second pass",
     gif_frames});
scenes::registrar apng_frames_scene(
    {"apng_frames",
     "a decoded APNG's canvases: blue cleared to background, a red square, a half-transparent "
     "green square blended over it and undone (dispose to previous), a bar with a hole replacing "
     "its area (source), the second pass",
     apng_frames});
scenes::registrar exif_orientations_scene(
    {"exif_orientations",
     "one 40x30 JPEG stored in EXIF orientations 1 to 8: each decodes upright (red top left, a "
     "black stripe on top)",
     exif_orientations});

}  // namespace
