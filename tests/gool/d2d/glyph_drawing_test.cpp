// Laid-out glyph runs drawn by the applications: shadows in list order before the run, shadows
// without a colour in the style's, colour glyphs in their own colours (application_plus) or as
// plain glyphs in the run colour, and runs that cannot be drawn.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "gool/element_style.h"
#include "surface_fixture.h"
#include "tools/scenes/text_line.h"

namespace {

using d2d_test::drawn;
using d2d_test::pixel;

d2d::application& app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return *a;
}

// The plain drawing of the base application, on whichever application object.
bool draw_plain(d2d::graphics& g, scenes::text_line& line, const html::tflow::glyph_run& run,
                gool::pointf at, gool::argb color, const gool::element_style* style) {
  return app().d2d::application::draw_glyph_run(nullptr, &g, line.flow, run, at, color, style);
}
bool draw_plus(d2d::graphics& g, scenes::text_line& line, const html::tflow::glyph_run& run,
               gool::pointf at, gool::argb color, const gool::element_style* style) {
  return app().draw_glyph_run(nullptr, &g, line.flow, run, at, color, style);
}

// Distinct opaque colours inside a box (low bits dropped).
size_t hues(gool::bitmap* b, int left, int top, int right, int bottom) {
  std::set<uint32_t> h;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (gool::pixel_alpha(pixel(b, x, y)) == 255) h.insert(pixel(b, x, y) & 0xE0E0E0);
  return h.size();
}

TEST(GlyphDrawing, ShadowsInListOrderThenTheRun) {
  ASSERT_NE(dynamic_cast<d2d::application_plus*>(&app()), nullptr);
  scenes::text_line line(app());
  auto block = line.add(u"\u2588", u"Liberation Sans", 30);
  ASSERT_EQ(block.glyph_count, 1);
  gool::plain_element_style style;
  style.text_color = 0xFF00FF00u;  // green
  // Red at (+6, +6), then one without a colour over it at (+3, +3): the style's green.
  style.shadows = {{6, 6, 0, 0xFFFF0000u, true}, {3, 3, 0, 0, false}};
  for (bool plus : {false, true}) {
    auto b = drawn(80, 60, [&](d2d::graphics& g) {
      auto draw = plus ? draw_plus : draw_plain;
      EXPECT_TRUE(draw(g, line, block, {10, 40}, 0xFF0000FFu, &style));
    });
    SCOPED_TRACE(plus ? "application_plus" : "application");
    // The block spans x 10..31 and y about 12..49 at the origin; the run is blue on top.
    EXPECT_EQ(pixel(b, 20, 30), 0xFF0000FFu);
    EXPECT_EQ(pixel(b, 32, 48), 0xFF00FF00u);  // the second shadow, over the first
    EXPECT_EQ(pixel(b, 36, 54), 0xFFFF0000u);  // only the first reaches here
    EXPECT_EQ(pixel(b, 5, 30), 0xFFFFFFFFu);
  }
}

TEST(GlyphDrawing, ColourGlyphsInTheirColoursOnlyThroughThePlusApplication) {
  scenes::text_line line(app());
  // Two rockets: the second stays at its own place, not on the first.
  auto rockets = line.add(u"\U0001F680\U0001F680", u"Noto Color Emoji", 32, false, USCRIPT_COMMON);
  ASSERT_EQ(rockets.glyph_count, 2);
  const int second = 10 + int(line.width(rockets) / 2);
  auto colour = drawn(110, 50, [&](d2d::graphics& g) {
    EXPECT_TRUE(draw_plus(g, line, rockets, {10, 40}, 0xFF000000u, nullptr));
  });
  auto plain = drawn(110, 50, [&](d2d::graphics& g) {
    EXPECT_TRUE(draw_plain(g, line, rockets, {10, 40}, 0xFF0000FFu, nullptr));
  });
  EXPECT_GT(hues(colour, 10, 0, second, 50), 3u);
  EXPECT_GT(hues(colour, second, 0, 110, 50), 3u);
  // The plain run: silhouettes in the run colour alone (blue over white, edges between).
  int blue[2] = {0, 0};
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 110; ++x) {
      const gool::argb p = pixel(plain, x, y);
      ASSERT_TRUE(gool::pixel_red(p) == gool::pixel_green(p) && gool::pixel_blue(p) == 255) << x;
      if (p == 0xFF0000FFu) ++blue[x >= second];
    }
  EXPECT_GT(blue[0], 100);
  EXPECT_GT(blue[1], 100);
}

// A memory font whose "Q" is a red "o" layer under a "Q" in the text colour.
TEST(GlyphDrawing, ColourLayersInPaletteColoursOnlyThroughThePlusApplication) {
  std::ifstream in(std::string(LX_SOURCE_DIR) + "/tests/fixtures/fonts/colour_layers.ttf",
                   std::ios::binary);
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_TRUE(app().add_memory_font(u"Layered Test", 400, false,
                                    tool::bytes(bytes.data(), bytes.size())));
  scenes::text_line line(app());
  auto q = line.add(u"Q", u"Layered Test", 40);
  ASSERT_EQ(q.glyph_count, 1);
  auto reds = [](gool::bitmap* b) {
    int n = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 60; ++x) n += pixel(b, x, y) == 0xFFFF0000u;
    return n;
  };
  auto colour = drawn(60, 50, [&](d2d::graphics& g) { draw_plus(g, line, q, {8, 40}, 0xFF0000FFu, nullptr); });
  auto plain = drawn(60, 50, [&](d2d::graphics& g) { draw_plain(g, line, q, {8, 40}, 0xFF0000FFu, nullptr); });
  EXPECT_GT(reds(colour), 20);
  EXPECT_EQ(reds(plain), 0);
  // The "Q" layer in the run colour comes over the red "o" in both.
  EXPECT_GT(hues(colour, 0, 0, 60, 50), hues(plain, 0, 0, 60, 50));
}

TEST(GlyphDrawing, RunsWithoutColourGlyphsDrawPlainInBoth) {
  scenes::text_line line(app());
  auto word = line.add(u"Hi", u"DejaVu Sans", 24);
  auto a = drawn(60, 40, [&](d2d::graphics& g) { draw_plain(g, line, word, {5, 30}, 0xFF102030u, nullptr); });
  auto b = drawn(60, 40, [&](d2d::graphics& g) { draw_plus(g, line, word, {5, 30}, 0xFF102030u, nullptr); });
  int inked = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      ASSERT_EQ(pixel(a, x, y), pixel(b, x, y)) << x << "," << y;
      inked += pixel(a, x, y) != 0xFFFFFFFFu;
    }
  EXPECT_GT(inked, 40);
}

TEST(GlyphDrawing, RunsThatCannotBeDrawnAnswerFalse) {
  scenes::text_line line(app());
  auto word = line.add(u"Hi", u"DejaVu Sans", 24);
  auto past_end = word;
  past_end.first_glyph = 1;  // one glyph past the arrays' end
  auto negative = word;
  negative.glyph_count = -1;
  auto no_font = word;
  no_font.font = nullptr;
  auto b = drawn(60, 40, [&](d2d::graphics& g) {
    for (const auto* r : {&past_end, &negative, &no_font}) {
      EXPECT_FALSE(draw_plain(g, line, *r, {5, 30}, 0xFF000000u, nullptr));
      EXPECT_FALSE(draw_plus(g, line, *r, {5, 30}, 0xFF000000u, nullptr));
    }
    EXPECT_FALSE(app().draw_glyph_run(nullptr, &g, nullptr, word, {5, 30}, 0xFF000000u, nullptr));
  });
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(pixel(b, x, y), 0xFFFFFFFFu);
}

}  // namespace
