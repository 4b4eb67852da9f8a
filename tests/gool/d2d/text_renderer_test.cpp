// The surface as a text renderer: glyph shadows (steps counted by the pixels they leave at and
// outside a straight glyph edge), drawing effects, underlines, and the renderer's small answers.
#include <gtest/gtest.h>

#include <cmath>

#include "gool/d2d/font.h"
#include "pal/gfx2d/geometry.h"
#include "surface_fixture.h"
#include "tests/pal/glyph_run_fixture.h"

namespace {

namespace pg = pal::gfx2d;
using d2d_test::drawn;
using d2d_test::pixel;

// A run of one font's glyphs, over the font's face.
struct run_of : pal_test::test_run {
  run_of(const char16_t* family, std::u32string text, float size)
      : pal_test::test_run(face_of(family, size), text, size) {}
  static tool::handle<pal::text::face> face_of(const char16_t* family, float size) {
    static tool::handle<d2d::application> app = d2d::create_application();
    tool::handle<gool::font> font = app->create_font(family, size, 400, false, true);
    return static_cast<d2d::font*>(font.ptr())->face();
  }
  // Where the outline's left edge falls for a run at origin x 0.
  float left_bearing() const {
    tool::handle<pg::path_geometry> g(new pg::path_geometry());
    g->open();
    pg::write_glyph_run_outline(run, {0, 0}, *g);
    g->close();
    pg::rect_f b;
    return g->bounds(pg::matrix_3x2f::identity(), b) ? b.left : 0;
  }
};

uint32_t alpha(gool::bitmap* b, int x, int y) { return gool::pixel_alpha(pixel(b, x, y)); }

// 1 - Π(1 - coverage × step alpha), in alpha bytes: what OVER leaves after several paints.
int stacked(float step, std::initializer_list<float> coverages) {
  double clear = 1;
  for (float c : coverages) clear *= 1 - c * step / 255.0;
  return int(std::lround((1 - clear) * 255));
}

TEST(GlyphShadow, StepsFollowTheBlur) {
  // A full block: its left edge is a straight line at the glyph origin, put on the pixel boundary
  // x = 20 (plain glyphs are placed at whole pixels). Pixels 19,
  // 18 and 17 lie 0–1, 1–2 and 2–3 px outside it; strokes of width w reach w / 2 outside.
  run_of block(u"Liberation Sans", U"\u2588", 40);
  const float origin_x = 20 - block.left_bearing();
  struct {
    float blur;
    int inside, at19, at18, at17;
  } cases[] = {
      // The run itself in the colour at full alpha.
      {0.5f, 255, 0, 0, 0},
      // n = 1: two fills and a stroke of width 1 at (128 × 255) >> 8 = 127.
      {0.6f, stacked(127, {1, 1}), stacked(127, {0.5f}), 0, 0},
      // n = 3: four fills and strokes of widths 1, 2, 3 at (42 × 255) >> 8 = 41.
      {3.0f, stacked(41, {1, 1, 1, 1}), stacked(41, {0.5f, 1, 1}), stacked(41, {0.5f}), 0},
      // Beyond 128 steps each step's alpha is 0: nothing.
      {200.0f, 0, 0, 0, 0},
      // Truncation takes blurs above -1.49 to no blur; below that there are no steps at all.
      {-1.0f, 255, 0, 0, 0},
      {-1.6f, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto b = drawn(80, 60, [&](d2d::graphics& g) {
      g.draw_glyph_shadow(block.run, pg::measuring_mode::natural, {origin_x, 50}, 0xFF000000u,
                          c.blur);
    }, 0);
    SCOPED_TRACE(c.blur);
    EXPECT_NEAR(int(alpha(b, 30, 30)), c.inside, 3);
    EXPECT_NEAR(int(alpha(b, 19, 30)), c.at19, 3);
    EXPECT_NEAR(int(alpha(b, 18, 30)), c.at18, 3);
    EXPECT_NEAR(int(alpha(b, 17, 30)), c.at17, 3);
  }
}

TEST(GlyphShadow, TakesTheColourAndSkipsBadRuns) {
  run_of block(u"Liberation Sans", U"\u2588", 40);
  auto b = drawn(80, 60, [&](d2d::graphics& g) {
    g.draw_glyph_shadow(block.run, pg::measuring_mode::natural, {10, 50}, 0xFF0000FFu, 0);
    pg::glyph_run broken = block.run;
    broken.face = nullptr;
    g.draw_glyph_shadow(broken, pg::measuring_mode::natural, {40, 50}, 0xFFFF0000u, 3);
    g.draw_glyph_shadow(block.run, pg::measuring_mode::natural, {40, 50}, 0xFFFF0000u, NAN);
  }, 0);
  EXPECT_EQ(pixel(b, 20, 30), 0xFF0000FFu);
  for (int x = 40; x < 80; ++x) EXPECT_EQ(alpha(b, x, 30), 0u) << x;
}

// An outline effect as an extension would supply one.
class test_outline : public d2d::drawing_effect, public d2d::outline_effect {
 public:
  tool::handle<pg::brush> fill, stroke;
  float width = 4;
  void* query_interface(const d2d::interface_id& id) override {
    return id == d2d::outline_effect_id ? static_cast<d2d::outline_effect*>(this) : nullptr;
  }
  pg::brush* outline_fill_brush(pg::point_2f, const pg::glyph_run&) override { return fill; }
  pg::brush* outline_brush() override { return stroke; }
  float outline_width() override { return width; }
  pg::stroke_style* outline_style() override { return nullptr; }
};

TEST(TextRenderer, DrawsByEffect) {
  run_of block(u"Liberation Sans", U"\u2588", 40);
  const float origin_x = 20 - block.left_bearing();
  tool::handle<test_outline> both(new test_outline());
  both->fill = new pg::solid_color_brush({1, 0, 0, 1});
  both->stroke = new pg::solid_color_brush({0, 0, 1, 1});
  tool::handle<test_outline> stroke_only(new test_outline());
  stroke_only->stroke = new pg::solid_color_brush({0, 0, 1, 1});
  tool::handle<pg::brush> green(new pg::solid_color_brush({0, 1, 0, 1}));
  tool::handle<d2d::drawing_effect> unknown(new d2d::drawing_effect());
  struct {
    const char* what;
    tool::resource* effect;
    gool::argb inside, edge;  // at x 30 and at x 19 (1 px outside the left edge)
  } cases[] = {
      {"outline: fill, then a 4 px stroke", both, 0xFFFF0000u, 0xFF0000FFu},
      {"outline without a fill brush", stroke_only, 0, 0xFF0000FFu},
      {"a brush", green, 0xFF00FF00u, 0},
      {"an effect without the outline face", unknown, 0, 0},
      {"no effect", nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    auto b = drawn(80, 60, [&](d2d::graphics& g) {
      EXPECT_EQ(g.draw_glyph_run({origin_x, 50}, pg::measuring_mode::natural, block.run,
                                 c.effect),
                d2d::render_ok);
    }, 0);
    EXPECT_EQ(pixel(b, 30, 30), c.inside) << c.what;
    EXPECT_EQ(pixel(b, 19, 30), c.edge) << c.what;
  }
}

TEST(TextRenderer, UnderlinesOnlyWithABrush) {
  tool::handle<pg::brush> red(new pg::solid_color_brush({1, 0, 0, 1}));
  tool::handle<d2d::drawing_effect> unknown(new d2d::drawing_effect());
  const d2d::text_decoration d{20, 2, 3};  // width, thickness, offset
  auto b = drawn(60, 40, [&](d2d::graphics& g) {
    g.draw_underline({5, 10}, d, red);
    g.draw_strikethrough({5, 25}, d, red);
    g.draw_underline({40, 10}, d, unknown);
    g.draw_underline({40, 25}, d, nullptr);
  }, 0);
  // {x, y + offset, x + width + 1, y + offset + thickness + 1}: x 5..25, y 13..15 and 28..30.
  for (int top : {13, 28}) {
    EXPECT_EQ(alpha(b, 4, top + 1), 0u);
    EXPECT_EQ(pixel(b, 5, top), 0xFFFF0000u);
    EXPECT_EQ(pixel(b, 25, top + 2), 0xFFFF0000u);
    EXPECT_EQ(alpha(b, 26, top + 1), 0u);
    EXPECT_EQ(alpha(b, 10, top - 1), 0u);
    EXPECT_EQ(alpha(b, 10, top + 3), 0u);
  }
  for (int y = 0; y < 40; ++y)
    for (int x = 35; x < 60; ++x) EXPECT_EQ(alpha(b, x, y), 0u);
}

TEST(TextRenderer, AnswersTransformDpiAndInlineObjects) {
  drawn(10, 10, [&](d2d::graphics& g) {
    EXPECT_FALSE(g.is_pixel_snapping_disabled());
    EXPECT_FLOAT_EQ(g.pixels_per_dip(), 1);
    g.target()->set_dpi(144, 144);
    EXPECT_FLOAT_EQ(g.pixels_per_dip(), 1.5f);
    g.target()->set_transform(pg::matrix_3x2f::translation(3, 4));
    EXPECT_EQ(g.current_transform(), pg::matrix_3x2f::translation(3, 4));
    EXPECT_EQ(g.draw_inline_object({0, 0}, nullptr, false, false, nullptr),
              d2d::render_no_interface);
  });
}

}  // namespace
