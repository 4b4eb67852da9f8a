// The classic look: parts it does not draw are solid 0xFFF400FF, the frames of edit boxes, arrow
// glyph sides, check marks, natural sizes and alpha flags by class, the part images and the
// scroll-bar pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "gool/theme_95.h"
#include "gool/theme_part_table.h"
#include "tests/gool/recording_graphics.h"

using namespace gool;
using gool_test::recording_graphics;

namespace {

tool::handle<image> part(const char* name) {
  tool::handle<theme_95> t = new theme_95();
  return t->part_image(theme_part_number(tool::chars(name)));
}

bool solid(const recording_graphics& g, argb c) {
  return std::all_of(g.pixels.begin(), g.pixels.end(), [c](argb p) { return p == c; });
}

// The x or y extent of the points of the recorded polygon calls.
float polygon_extent(const std::vector<std::string>& calls, bool vertical) {
  float lo = 1e9f, hi = -1e9f;
  for (const std::string& c : calls) {
    if (c.rfind("polygon", 0) != 0) continue;
    std::istringstream in(c.substr(8));
    std::string point;
    while (in >> point && point.find(',') != std::string::npos) {
      float v = std::stof(vertical ? point.substr(point.find(',') + 1) : point.substr(0, point.find(',')));
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
  }
  return hi - lo;
}

}  // namespace

TEST(Theme95, PartsWithoutADrawingAreSolidMagenta) {
  for (const char* name : {"tab-item-normal", "h-progress-back", "column-header-hover", "groupbox-normal",
                           "list-view-item-hover", "h-trackbar-thumb-normal", "toolbar-h-splitter", "rebar-band"}) {
    recording_graphics g(12, 9);
    part(name)->draw_pixels(g, rect(0, 0, 11, 8), rect(0, 0, 0, 0), 255);
    EXPECT_TRUE(solid(g, 0xFFF400FFu)) << name;
  }
}

TEST(Theme95, EditBoxesAreSunkenFramesFilledByState) {
  struct c {
    const char* name;
    int fill;
  } cases[] = {{"edit-normal", 5}, {"edit-disabled", 22}, {"edit-read-only", 22}, {"edit-focused", 5}};
  for (const c& k : cases) {
    recording_graphics g(10, 8);
    part(k.name)->draw(g, rectf(0, 0, 9.7f, 7.2f), rect(), 255);  // truncated to 0 0 9 7
    EXPECT_EQ(g.pixel(0, 0), theme_system_color(16)) << k.name;
    EXPECT_EQ(g.pixel(9, 7), theme_system_color(20)) << k.name;
    EXPECT_EQ(g.pixel(1, 1), theme_system_color(21)) << k.name;
    EXPECT_EQ(g.pixel(8, 6), theme_system_color(22)) << k.name;
    EXPECT_EQ(g.pixel(4, 4), theme_system_color(k.fill)) << k.name;
  }
}

TEST(Theme95, ArrowGlyphSides) {
  EXPECT_EQ(classic_glyph_side(9, 9), 5);
  EXPECT_EQ(classic_glyph_side(20, 20), 7);
  EXPECT_EQ(classic_glyph_side(40, 13), 5);
  // Drawn: the up and down arrows are as wide as the side, left and right as tall.
  struct c {
    int size, direction;
    bool vertical;
    float extent;
  } cases[] = {{9, 8, false, 5}, {20, 2, false, 7}, {20, 4, true, 7}, {9, 6, true, 5}, {20, 9, false, 7}};
  for (const c& k : cases) {
    recording_graphics g(k.size, k.size);
    draw_classic_arrow_button(g, rect(0, 0, k.size - 1, k.size - 1), k.direction, 1);
    EXPECT_FLOAT_EQ(polygon_extent(g.calls, k.vertical), k.extent) << k.size << " " << k.direction;
  }
  recording_graphics none(9, 9);
  draw_classic_arrow_button(none, rect(0, 0, 8, 8), 0, 1);
  EXPECT_EQ(polygon_extent(none.calls, false), -2e9f);  // no glyph
}

TEST(Theme95, CheckBoxesShowTheirMarkOnTheirBackground) {
  recording_graphics checked(15, 15);
  part("check-checked-normal")->draw_pixels(checked, rect(0, 0, 14, 14), rect(), 255);
  EXPECT_EQ(checked.pixel(7, 12), theme_system_color(5));
  auto mark = std::find_if(checked.calls.begin(), checked.calls.end(),
                           [](const std::string& c) { return c.rfind("polygon", 0) == 0; });
  ASSERT_NE(mark, checked.calls.end());
  EXPECT_EQ(*(mark - 1), "fill_color " + gool_test::hex(theme_system_color(8)));
  // The box inset by one is 1 … 14 (edges past the last pixel): g = (14 − 1 − 5) / 3.
  float s = 8.0f / 3;
  EXPECT_EQ(*mark, "polygon 4," + gool_test::num(3 + s) + " 4," + gool_test::num(3 + 2 * s) + " " +
                       gool_test::num(4 + s) + "," + gool_test::num(3 + 3 * s) + " " + gool_test::num(4 + 3 * s) +
                       "," + gool_test::num(3 + s) + " " + gool_test::num(4 + 3 * s) + ",3 " + gool_test::num(4 + s) +
                       "," + gool_test::num(3 + 2 * s) + " s0 f1");

  // In a box wider than tall the mark follows the shorter side and stays inside.
  recording_graphics wide(200, 30);
  part("check-checked-hover")->draw_pixels(wide, rect(0, 0, 199, 29), rect(), 255);
  EXPECT_FLOAT_EQ(polygon_extent(wide.calls, true), 3 * (28.0f - 5) / 3);

  recording_graphics empty(15, 15);
  part("check-normal")->draw_pixels(empty, rect(0, 0, 14, 14), rect(), 255);
  EXPECT_EQ(empty.pixel(7, 7), theme_system_color(5));
  for (const std::string& c : empty.calls) EXPECT_NE(c.rfind("polygon", 0), 0u) << c;

  recording_graphics mixed(15, 15);
  part("check-mixed-pressed")->draw_pixels(mixed, rect(0, 0, 14, 14), rect(), 255);
  EXPECT_EQ(mixed.pixel(7, 7), theme_system_color(8));   // the inner square
  EXPECT_EQ(mixed.pixel(3, 3), theme_system_color(15));  // the background around it
}

TEST(Theme95, NaturalSizesAndAlphaByClass) {
  struct c {
    const char* name;
    int w, h;
    bool alpha;
  } cases[] = {
      {"button-normal", 15, 15, false}, {"radio-normal", 15, 15, true},  {"tree-view-glyph-open", 9, 9, true},
      {"combobox-button-normal", 17, 17, true}, {"v-spin-plus-hover", 13, 13, true},
      {"h-trackbar-back", 4, 4, true},  {"h-trackbar-thumb-up-focus", 12, 22, true},
      {"v-trackbar-thumb-right-normal", 22, 12, true}, {"toolbar-button-hover", 7, 13, true},
      {"edit-normal", 0, 0, false},     {"v-scrollbar-base", 0, 0, false}, {"tab-panel", 0, 0, false},
      {"tab-item-normal", 0, 0, true},  {"tooltip-standard", 0, 0, true},
  };
  for (const c& k : cases) {
    tool::handle<image> p = part(k.name);
    EXPECT_EQ(p->size(), (geom::point_t<int>{k.w, k.h})) << k.name;
    EXPECT_EQ(p->has_alpha(), k.alpha) << k.name;
  }
}

TEST(Theme95, PartImagesAreMadeOncePerNumber) {
  tool::handle<theme_95> t = new theme_95();
  EXPECT_FALSE(t->part_image(0));
  EXPECT_FALSE(t->part_image(216));
  tool::handle<image> a = t->part_image(7);
  EXPECT_EQ(t->part_image(7).ptr(), a.ptr());
  tool::handle<theme_95> other = new theme_95();
  EXPECT_EQ(other->part_image(7).ptr(), a.ptr());  // one process-wide set
  EXPECT_TRUE(t->is_classic());
}

TEST(Theme95, ScrollBarPieces) {
  tool::handle<theme_95> t = new theme_95();
  argb track = make_pixel(255, (pixel_red(theme_system_color(5)) + pixel_red(theme_system_color(31))) / 2,
                          (pixel_green(theme_system_color(5)) + pixel_green(theme_system_color(31))) / 2,
                          (pixel_blue(theme_system_color(5)) + pixel_blue(theme_system_color(31))) / 2);
  for (int kind : {piece_base, piece_page_minus, piece_page_plus}) {
    recording_graphics g(6, 6);
    t->draw_h_scrollbar_part(g, kind, 1, rect(0, 0, 5, 5));
    EXPECT_TRUE(solid(g, track)) << kind;
  }
  recording_graphics thumb(10, 10);
  t->draw_v_scrollbar_part(thumb, piece_thumb, 1, rect(0, 0, 9, 9));
  EXPECT_EQ(thumb.pixel(0, 0), theme_system_color(20));  // raised
  EXPECT_EQ(thumb.pixel(5, 5), theme_system_color(15));
  EXPECT_EQ(polygon_extent(thumb.calls, false), -2e9f);

  recording_graphics plus(20, 20), minus(20, 20);
  t->draw_v_scrollbar_part(plus, piece_plus, 3, rect(0, 0, 19, 19));
  t->draw_h_scrollbar_part(minus, piece_minus, 1, rect(0, 0, 19, 19));
  EXPECT_EQ(plus.pixel(0, 0), theme_system_color(16));  // pressed: flat
  EXPECT_FLOAT_EQ(polygon_extent(plus.calls, false), 7);  // pointing down: as wide as the side
  EXPECT_FLOAT_EQ(polygon_extent(minus.calls, true), 7);  // pointing left: as tall
}
