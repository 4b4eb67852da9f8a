// An element's style as the style of a vector image: colours in the element's context, fill,
// opacity, the stroke width at the view's resolution, caps, joins and the miter limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gool/vector_image.h"
#include "html/paint/vector_style.h"
#include "tests/gool/recording_graphics.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using strings = std::vector<std::string>;

TEST(ElementVectorStyle, StrokeAndFillFromTheStyle) {
  const struct {
    const char* what;
    const char* style;
    int ppi;
    bool filled;
    uint8_t opacity;
    float scale;
    float width;
    strings calls;
  } cases[] = {
      {"red colour, outlined: stroked red at width 1", "color: red", 96, false, 255, 1, 1,
       {"stroke_color ffff0000", "stroke_width 1", "line_cap 0", "line_join 0 4", "dash_style 0"}},
      {"red colour, filled: filled red, no stroke", "color: red", 96, true, 255, 1, 0, {"fill_color ffff0000"}},
      {"opacity 128 halves both alphas", "color: red; fill: rgb(0, 0, 255)", 96, true, 128, 1, 0,
       {"fill_color 800000ff"}},
      {"opacity 128 on the stroke: alpha 127 becomes 127 * 128 / 255 = 63", "stroke: rgba(0, 255, 0, 0.5)", 96, false,
       128, 1, 1,
       {"stroke_color 3f00ff00", "stroke_width 1", "line_cap 0", "line_join 0 4", "dash_style 0"}},
      {"the stroke colour wins over color; a fill of its own", "color: red; stroke: rgb(0, 128, 0); fill: rgb(0, 0, 255)",
       96, false, 255, 1, 1,
       {"stroke_color ff008000", "stroke_width 1", "line_cap 0", "line_join 0 4", "dash_style 0",
        "fill_color ff0000ff"}},
      {"0.5in at 144 ppi, scale 2", "stroke-width: 0.5in", 144, false, 255, 2, 144,
       {"stroke_color ff000000", "stroke_width 144", "line_cap 0", "line_join 0 4", "dash_style 0"}},
      {"caps, joins and miter limit", "stroke-width: 3px; stroke-linecap: round; stroke-linejoin: bevel; stroke-miterlimit: 9",
       96, false, 255, 1, 3,
       {"stroke_color ff000000", "stroke_width 3", "line_cap 2", "line_join 1 9", "dash_style 0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    layout_test::page page(std::string("<html><body><div id=e style='") + c.style + "'></div></body></html>");
    page.lay_out();
    page.view()->set_pixels_per_inch({c.ppi, c.ppi});
    html::element* e = page.find("e");
    ASSERT_TRUE(e);
    html::element_vector_style style(e, *e->style(page.view(), nullptr, 1));
    gool_test::recording_graphics g(10, 10);
    EXPECT_FLOAT_EQ(gool::draw_vector_image(g, style, {10, 10}, c.filled, c.opacity, c.scale), c.width);
    EXPECT_EQ(g.calls, c.calls);
  }
}

}  // namespace
