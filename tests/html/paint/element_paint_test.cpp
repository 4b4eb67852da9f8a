// The element paint entry as call logs: the visibility test, the opacity layer under the
// transform, degenerate transforms, rounded clipping of clipping elements with their borders after
// the content, and the current element kept for nested painters and put back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gool/affine.h"
#include "html/dom/element.h"
#include "tests/html/paint/decor_fixture.h"

namespace {

using strings = std::vector<std::string>;

class transform_recorder : public gool_test::recording_graphics {
 public:
  using recording_graphics::recording_graphics;
  void transform_by(const gool::affine& m) override {
    calls.push_back("transform");
    recording_graphics::transform_by(m);
  }
};

struct painted_page {
  layout_test::page pg;
  html::current_view_scope scope;
  explicit painted_page(const std::string& body)
      : pg("<html><head><style>html, body { margin: 0; padding: 0 } div { width: 60px; height: 40px }"
           "</style></head><body>" + body + "</body></html>"),
        scope(pg.view()) {
    pg.lay_out();
    pg.view()->client_size = {400, 300};
    pg.doc()->layout_at_size(pg.view(), {400, 300});
  }
  strings paint(const char* id, gool::geom::point_t<int> at = {0, 0}) {
    transform_recorder g(400, 300);
    pg.find(id)->paint(pg.view(), &g, at, true);
    return g.calls;
  }
};

// The first word of each call.
strings kinds(const strings& calls) {
  strings out;
  for (const std::string& c : calls) out.push_back(c.substr(0, c.find(' ')));
  return out;
}

TEST(ElementPaint, OpacityZeroPaintsNoDescendantAndUnsetOpacityOpensNoLayer) {
  painted_page p("<div id=a style='opacity: 0; background: red'><div style='background: blue'></div></div>"
                 "<div id=b style='background: red'><div style='background: blue'></div></div>");
  EXPECT_TRUE(p.paint("a").empty());
  EXPECT_EQ(kinds(p.paint("b")), (strings{"fill_rect", "fill_rect"}));
}

TEST(ElementPaint, OpacityLayerInsideTheTransform) {
  painted_page p("<div id=a style='opacity: 0.5; transform: rotate(45deg); background: red'></div>");
  strings calls = p.paint("a", {10, 20});
  EXPECT_EQ(kinds(calls), (strings{"save", "transform", "push_layer", "fill_rect", "pop_layer", "restore"}));
  // The layer, in the element's own coordinates, holds its box at the position (10..69, 20..59).
  ASSERT_EQ(calls.size(), 6u);
  int l = 0, t = 0, r = 0, b = 0;
  ASSERT_EQ(std::sscanf(calls[2].c_str(), "push_layer %d %d %d %d", &l, &t, &r, &b), 4);
  EXPECT_TRUE(l <= 10 && t <= 20 && r >= 69 && b >= 59 && r - l < 160 && b - t < 160) << calls[2];
}

TEST(ElementPaint, TranslatedElementKeepsItsLayerOverItsOwnBox) {
  painted_page p("<div id=a style='opacity: 0.5; transform: translate(200px, 0); background: red'></div>");
  strings calls = p.paint("a");
  ASSERT_EQ(kinds(calls), (strings{"save", "transform", "push_layer", "fill_rect", "pop_layer", "restore"}));
  // In the element's own coordinates: around 0..59 (with the ink box's two pixels of slack), not
  // around the translated 200..259; cut at the surface's top edge.
  EXPECT_EQ(calls[2], "push_layer -2 0 62 42 127");
}

TEST(ElementPaint, DegenerateTransformPaintsNothingButMarksThePaint) {
  painted_page p("<div id=a style='transform: scale(0); background: red'><div style='background: blue'></div></div>");
  EXPECT_TRUE(p.paint("a").empty());
  EXPECT_TRUE(p.pg.find("a")->flags & html::flag_painted);
}

TEST(ElementPaint, ClippingElementsPaintBordersAfterTheirRoundedContent) {
  painted_page p(
      "<div id=h style='overflow: hidden; border-radius: 8px; border: 2px solid #00ff00; background: red'>"
      "<div style='background: blue; width: 100px'></div></div>"
      "<div id=v style='border: 2px solid #00ff00; background: red'><div style='background: blue'></div></div>");
  strings h = p.paint("h");
  auto at = [&](const strings& calls, const std::string& prefix) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i].rfind(prefix, 0) == 0) return int(i);
    return -1;
  };
  const int layer = at(h, "push_path_layer 255"), pop = at(h, "pop_layer"), blue = at(h, "fill_rect ff0000ff");
  ASSERT_GE(layer, 1) << ::testing::PrintToString(h);
  EXPECT_LT(layer, blue);
  EXPECT_LT(blue, pop);
  // The green rounded border comes after the layer is closed.
  EXPECT_GT(int(h.size()) - 1, pop);
  EXPECT_EQ(h.back().find("ff00ff00") != std::string::npos || h.back().rfind("fill_path", 0) == 0, true)
      << ::testing::PrintToString(h);

  strings v = p.paint("v");
  const int border = at(v, "fill_rect ff00ff00"), content = at(v, "fill_rect ff0000ff");
  ASSERT_GE(border, 0);
  EXPECT_LT(border, content);
  EXPECT_EQ(at(v, "push_path_layer"), -1);
}

TEST(ElementPaint, ListItemsGetTheirMarkerWithTheBackground) {
  painted_page p("<ul><li id=a style='list-style-type: square; background: red'>x</li>"
                 "<li id=b style='list-style-type: none; background: red'>y</li></ul>");
  const strings a = kinds(p.paint("a", {40, 0}));
  EXPECT_EQ(a, (strings{"fill_rect", "save", "fill_color", "rectangle", "restore"}));
  EXPECT_EQ(kinds(p.paint("b", {40, 0})), (strings{"fill_rect"}));
}

TEST(ElementPaint, CurrentElementRestored) {
  painted_page p("<div id=a style='background: red'></div><div id=b></div>");
  transform_recorder g(100, 100);
  html::element* before = p.pg.find("b");
  g.painted_element = before;
  html::set_element_painted_now(nullptr);
  p.pg.find("a")->paint(p.pg.view(), &g, {0, 0}, true);
  EXPECT_EQ(g.painted_element, before);
  EXPECT_EQ(html::element_painted_now(), nullptr);
}

}  // namespace
