// Stroke and fill set-up of vector images from style fields.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gool/vector_image.h"
#include "tests/gool/recording_graphics.h"

namespace {

using gool::argb;
using strings = std::vector<std::string>;

struct style : gool::vector_style {
  std::optional<argb> stroke, fill;
  argb foreground = 0xFF000080;
  std::optional<float> width;
  std::optional<int> cap, join;
  std::optional<float> miter;
  gool::pointf asked_size{-1, -1};

  std::optional<argb> stroke_color() const override { return stroke; }
  argb foreground_color() const override { return foreground; }
  std::optional<argb> fill_color() const override { return fill; }
  std::optional<float> stroke_width(gool::pointf size) const override {
    const_cast<style*>(this)->asked_size = size;
    return width;
  }
  std::optional<int> line_cap() const override { return cap; }
  std::optional<int> line_join() const override { return join; }
  std::optional<float> miter_limit() const override { return miter; }
};

TEST(vector_image_test, colours_widths_and_defaults) {
  struct {
    const char* what;
    style s;
    bool filled;
    uint8_t opacity;
    float factor;
    float width;
    strings calls;
  } cases[] = {
      {"outlined, no style fields: width 1 in the foreground colour, fill untouched",
       {}, false, 255, 1, 1,
       {"stroke_color ff000080", "stroke_width 1", "line_cap 0", "line_join 0 4",
        "dash_style 0"}},
      {"filled, no width: no stroke, the fill takes the stroke colour",
       {}, true, 255, 1, 0, {"fill_color ff000080"}},
      {"style width times the factor, cap, join and miter from the style",
       [] {
         style s;
         s.stroke = 0xFF00FF00;
         s.fill = 0xFF0000FF;
         s.width = 2;
         s.cap = 2;
         s.join = 1;
         s.miter = 9;
         return s;
       }(),
       true, 255, 1.5f, 3,
       {"stroke_color ff00ff00", "stroke_width 3", "line_cap 2", "line_join 1 9",
        "dash_style 0", "fill_color ff0000ff"}},
      {"opacity scales both alphas with integer division",
       [] {
         style s;
         s.stroke = 0x80102030;
         return s;
       }(),
       true, 128, 1, 0, {"fill_color 40102030"}},
      {"a transparent style fill leaves the surface's fill as it was",
       [] {
         style s;
         s.fill = 0x00FFFFFF;
         s.width = 0;
         return s;
       }(),
       true, 255, 1, 0, {}},
  };
  for (auto& c : cases) {
    gool_test::recording_graphics g(10, 10);
    float w = gool::draw_vector_image(g, c.s, {30, 40}, c.filled, c.opacity, c.factor);
    EXPECT_EQ(w, c.width) << c.what;
    EXPECT_EQ(g.take(), c.calls) << c.what;
  }
  style s;
  s.width = 1;
  gool_test::recording_graphics g(10, 10);
  gool::draw_vector_image(g, s, {30, 40}, false, 255, 1);
  EXPECT_EQ(s.asked_size, gool::pointf(30, 40));
}

}  // namespace
