// Glyph runs on render targets: placement of left-to-right and right-to-left runs, coverage painted
// in the brush, outlines as geometry, and colour runs out of an emoji face.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pal/gfx2d/font_factory.h"
#include "pal/gfx2d/geometry.h"
#include "pal/gfx2d/glyph_run.h"
#include "pal/gfx2d/render_target.h"
#include "pal/text/face.h"
#include "pal/text/font_set.h"
#include "tests/pal/glyph_run_fixture.h"

namespace {

using namespace pal::gfx2d;

tool::handle<pal::text::face> open(const char* family) {
  static tool::handle<font_factory> lib = font_factory::create();
  static tool::handle<pal::text::font_set> set = pal::text::font_set::system();
  pal::text::face_file f = set->match(family, 400, false);
  auto face = pal::text::face::open_file(lib->library(), f.path, f.index);
  if (face) face->library_owner = lib;
  return face;
}

// A run of the installed family's glyphs.
struct test_run : pal_test::test_run {
  test_run(const char* family, const std::u32string& s, float size, bool rtl = false)
      : pal_test::test_run(open(family), s, size, rtl) {}
};

// The painted columns' extent: pixels whose alpha is above 0.
struct ink {
  int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
  int count = 0;
};

ink ink_of(bitmap_render_target& t) {
  cairo_surface_t* s = t.get_bitmap()->surface();
  cairo_surface_flush(s);
  const int stride = cairo_image_surface_get_stride(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  ink k;
  for (int y = 0; y < t.pixel_height(); ++y)
    for (int x = 0; x < t.pixel_width(); ++x) {
      uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      if ((p >> 24) == 0) continue;
      k.left = std::min(k.left, x), k.right = std::max(k.right, x);
      k.top = std::min(k.top, y), k.bottom = std::max(k.bottom, y);
      ++k.count;
    }
  return k;
}

uint32_t pixel(bitmap_render_target& t, int x, int y) {
  cairo_surface_t* s = t.get_bitmap()->surface();
  cairo_surface_flush(s);
  return *reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                            y * cairo_image_surface_get_stride(s) + x * 4);
}

TEST(GlyphRun, PlacesGlyphsAlongTheRunsDirection) {
  const uint16_t ids[3] = {1, 2, 3};
  const float adv[3] = {10, 20, 30};
  const glyph_offset_f off[3] = {{0, 0}, {2, 3}, {0, 0}};
  struct {
    bool rtl;
    std::vector<point_2f> expected;
  } cases[] = {
      {false, {{0, 0}, {12, -3}, {30, 0}}},
      // Right to left: each glyph sits left of the pen, offsets push further along (leftwards).
      {true, {{-10, 0}, {-32, -3}, {-60, 0}}},
  };
  for (const auto& c : cases) {
    glyph_run r;
    r.count = 3, r.indices = ids, r.advances = adv, r.offsets = off, r.bidi_level = c.rtl;
    EXPECT_EQ(glyph_positions(r), c.expected) << "rtl " << c.rtl;
  }
}

TEST(GlyphRun, PaintsTheBrushThroughTheGlyphs) {
  test_run t("DejaVu Sans", U"HH", 32);
  ASSERT_TRUE(t.face);
  for (bool rtl : {false, true}) {
    t.run.bidi_level = rtl;
    auto target = bitmap_render_target::create(120, 50);
    solid_color_brush red({1, 0, 0, 1});
    target->draw_glyph_run({60, 40}, t.run, &red, measuring_mode::natural);
    ink k = ink_of(*target);
    ASSERT_GT(k.count, 50) << "rtl " << rtl;
    // Two capital H's of about 0.75 em each, right of the origin or left of it.
    const float width = t.advances[0] + t.advances[1];
    if (rtl) {
      EXPECT_LE(k.right, 60);
      EXPECT_GE(k.left, 60 - int(width) - 1);
    } else {
      EXPECT_GE(k.left, 60);
      EXPECT_LE(k.right, 60 + int(width) + 1);
    }
    EXPECT_LE(k.bottom, 40);          // on the baseline
    EXPECT_GE(k.top, 40 - 32 * 3 / 4 - 2);  // cap height below the em
    // A stem pixel is solid red.
    bool solid = false;
    for (int x = k.left; x <= k.right; ++x) solid = solid || pixel(*target, x, 30) == 0xFFFF0000u;
    EXPECT_TRUE(solid);
  }
}

TEST(GlyphRun, UnusableRunsDrawNothing) {
  test_run t("DejaVu Sans", U"H", 32);
  solid_color_brush red({1, 0, 0, 1});
  glyph_run no_face = t.run, no_size = t.run, huge = t.run;
  no_face.face = nullptr;
  no_size.em_size = 0;
  huge.em_size = INFINITY;
  for (const glyph_run* r : {&no_face, &no_size, &huge}) {
    auto target = bitmap_render_target::create(60, 50);
    target->draw_glyph_run({10, 40}, *r, &red, measuring_mode::natural);
    target->draw_glyph_run({NAN, 40}, t.run, &red, measuring_mode::natural);
    EXPECT_EQ(ink_of(*target).count, 0);
    EXPECT_TRUE(target->usable());
  }
}

TEST(GlyphRun, GlyphIdsPastTheFaceAreLeftOut) {
  test_run t("DejaVu Sans", U"HHH", 32);
  auto whole = bitmap_render_target::create(120, 50);
  solid_color_brush red({1, 0, 0, 1});
  whole->draw_glyph_run({10, 40}, t.run, &red, measuring_mode::natural);
  // The middle glyph replaced by ids the face lacks: the other two still show, and the target
  // keeps drawing afterwards.
  for (uint16_t bad : {uint16_t(60000), uint16_t(0xFFFF)}) {
    t.glyphs[1] = bad;
    auto target = bitmap_render_target::create(120, 50);
    target->draw_glyph_run({10, 40}, t.run, &red, measuring_mode::natural);
    ink k = ink_of(*target);
    EXPECT_GT(k.count, ink_of(*whole).count / 2) << bad;
    EXPECT_LT(k.count, ink_of(*whole).count) << bad;
    EXPECT_TRUE(target->usable());
    tool::handle<path_geometry> g(new path_geometry());
    g->open();
    EXPECT_TRUE(write_glyph_run_outline(t.run, {10, 40}, *g));
    g->close();
    EXPECT_EQ(g->figure_count(), 2u);  // the two H's
  }
}

TEST(GlyphRun, OutlinesFollowTheGlyphs) {
  test_run t("DejaVu Sans", U"HO", 40);
  tool::handle<path_geometry> g(new path_geometry());
  ASSERT_TRUE(g->open());
  ASSERT_TRUE(write_glyph_run_outline(t.run, {10, 50}, *g));
  ASSERT_TRUE(g->close());
  // H has one closed figure, O two (outer and counter); the default fill mode is alternate.
  EXPECT_EQ(g->figure_count(), 3u);
  EXPECT_EQ(g->mode(), fill_mode::alternate);
  rect_f b;
  ASSERT_TRUE(g->bounds(matrix_3x2f::identity(), b));
  EXPECT_GE(b.left, 10);
  EXPECT_NEAR(b.bottom, 50, 1);  // H and O sit on the baseline (O overshoots slightly)
  EXPECT_LE(b.right, 10 + t.advances[0] + t.advances[1]);
  // Inside the H's left stem, not inside the O's counter.
  EXPECT_TRUE(g->fill_contains({10 + 40 * 0.12f, 35}, matrix_3x2f::identity()));
  const float o_middle = 10 + t.advances[0] + t.advances[1] / 2;
  EXPECT_FALSE(g->fill_contains({o_middle, 35}, matrix_3x2f::identity()));
}

TEST(GlyphRun, EmojiComeOutAsColourBitmapRuns) {
  std::u32string s = U"A\U0001F680";
  test_run emoji("Noto Color Emoji", s, 32);
  ASSERT_TRUE(emoji.face);
  emoji.advances = {20, 40};
  emoji.run.advances = emoji.advances.data();
  EXPECT_TRUE(emoji.face->has_color());
  EXPECT_TRUE(emoji.face->bitmap_only());
  std::vector<color_glyph_run> runs;
  ASSERT_EQ(translate_color_glyph_run(emoji.run, {0, 0, 1, 1}, 0xFF, runs),
            color_translation::colored);
  // The rocket is a bitmap run placed where the whole run had it.
  bool found = false;
  for (const color_glyph_run& c : runs)
    if (c.format == format_png) {
      found = true;
      ASSERT_EQ(c.run.count, 1u);
      EXPECT_EQ(c.indices[0], emoji.glyphs[1]);
      EXPECT_FLOAT_EQ(c.positions[0].x, 20);
    }
  EXPECT_TRUE(found);
  // Bitmap formats not asked for: no colour; a plain face has none either.
  EXPECT_EQ(translate_color_glyph_run(emoji.run, {}, format_truetype, runs),
            color_translation::no_color);
  test_run plain("DejaVu Sans", U"AB", 32);
  EXPECT_EQ(translate_color_glyph_run(plain.run, {}, 0xFF, runs), color_translation::no_color);
  glyph_run empty;
  EXPECT_EQ(translate_color_glyph_run(empty, {}, 0xFF, runs), color_translation::failed);
}

TEST(GlyphRun, ColourBitmapsKeepTheirColoursAndPlainRunsTheBrush) {
  test_run rocket("Noto Color Emoji", U"\U0001F680", 32);
  ASSERT_TRUE(rocket.face);
  // A bitmap-only face has no outlines.
  tool::handle<path_geometry> g(new path_geometry());
  g->open();
  write_glyph_run_outline(rocket.run, {0, 40}, *g);
  g->close();
  EXPECT_EQ(g->figure_count(), 0u);

  auto colour = bitmap_render_target::create(60, 50);
  colour->draw_color_bitmap_glyph_run({10, 40}, rocket.run);
  ink k = ink_of(*colour);
  ASSERT_GT(k.count, 200);
  // The strike (109 px) scaled to about the em size.
  EXPECT_LE(k.right - k.left, 40);
  EXPECT_GE(k.right - k.left, 20);
  std::set<uint32_t> hues;
  for (int y = k.top; y <= k.bottom; ++y)
    for (int x = k.left; x <= k.right; ++x)
      if ((pixel(*colour, x, y) >> 24) == 255) hues.insert(pixel(*colour, x, y) & 0xE0E0E0);
  EXPECT_GT(hues.size(), 3u);

  auto plain = bitmap_render_target::create(60, 50);
  solid_color_brush blue({0, 0, 1, 1});
  plain->draw_glyph_run({10, 40}, rocket.run, &blue, measuring_mode::natural);
  ink p = ink_of(*plain);
  ASSERT_GT(p.count, 200);
  for (int y = p.top; y <= p.bottom; ++y)
    for (int x = p.left; x <= p.right; ++x) {
      uint32_t px = pixel(*plain, x, y);
      EXPECT_EQ(px & 0x00FFFF00u, 0u) << x << "," << y;  // only blue, premultiplied
    }

  // The bitmap face's space has an empty bitmap; the rockets around it still show.
  test_run spaced("Noto Color Emoji", U"\U0001F680 \U0001F680", 32);
  spaced.advances = {40, 10, 40};  // a bitmap-only face has no design advances
  spaced.run.advances = spaced.advances.data();
  auto both = bitmap_render_target::create(150, 50);
  both->draw_glyph_run({10, 40}, spaced.run, &blue, measuring_mode::natural);
  ink s = ink_of(*both);
  EXPECT_GT(s.count, 2 * p.count * 9 / 10);
  EXPECT_GT(s.right, 10 + int(spaced.advances[0] + spaced.advances[1]));
}

// A fixture font with colour layers: "Q" (glyph 3) is an "o" (glyph 11) in palette colour 0, red,
// under a "Q" in the text colour.
TEST(GlyphRun, ColourLayersComeOutOneRunEachInPaletteZero) {
  static tool::handle<font_factory> lib = font_factory::create();
  auto text_face = pal::text::face::open_file(
      lib->library(), std::string(LX_SOURCE_DIR) + "/tests/fixtures/fonts/colour_layers.ttf", 0);
  ASSERT_TRUE(text_face);
  tool::handle<glyph_face> face = glyph_face::of(*text_face);
  ASSERT_TRUE(face && face->has_color());
  EXPECT_EQ(face->kind_of(3), glyph_face::glyph_kind::layered);
  EXPECT_EQ(face->kind_of(11), glyph_face::glyph_kind::plain);
  const uint16_t ids[2] = {3, 11};  // "Qo"
  const float adv[2] = {30, 20};
  glyph_run run;
  run.face = face, run.em_size = 32, run.count = 2, run.indices = ids, run.advances = adv;
  const color_f blue{0, 0, 1, 1};
  std::vector<color_glyph_run> out;
  ASSERT_EQ(translate_color_glyph_run(run, blue, 0xFF, out), color_translation::colored);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].format, format_truetype);
  EXPECT_EQ(out[0].run_color, (color_f{1, 0, 0, 1}));
  EXPECT_EQ(out[0].indices, std::vector<uint16_t>{11});
  // The text-colour layer, joined by the plain "o" at its own place.
  EXPECT_EQ(out[1].run_color, blue);
  EXPECT_EQ(out[1].indices, (std::vector<uint16_t>{3, 11}));
  EXPECT_EQ(out[1].positions, (std::vector<point_2f>{{0, 0}, {30, 0}}));
  EXPECT_EQ(out[1].run.positions, out[1].positions.data());
  // Without the colour-layer format the run has no colour.
  EXPECT_EQ(translate_color_glyph_run(run, blue, format_png, out), color_translation::no_color);
}

}  // namespace
