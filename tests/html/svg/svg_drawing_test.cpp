// SVG drawing and hit testing: the root's clip and matrix, one element's transform, layer, fill,
// stroke and dashes, switch and defs, text placed by its anchor, and hit tests from the last
// painted shape back, with singular matrices and huge numbers.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/html/svg/svg_fixture.h"

namespace {

bool has(const std::vector<std::string>& calls, const std::string& prefix) {
  return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}
size_t count(const std::vector<std::string>& calls, const std::string& prefix) {
  return size_t(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

TEST(SvgDrawing, ShapesThroughTheRoot) {
  svg_test::svg_page page(
      "<svg id=root width=100 height=100 viewbox='0 0 50 50'>"
      "<rect width=10 height=10 fill=red stroke=blue stroke-dasharray='4 2' opacity=0.5 transform='translate(5 5)' />"
      "</svg>");
  gool_test::recording_graphics g(100, 100);
  html::element* root = page.find("root");
  root->ldata->width = 100;
  root->ldata->height = 100;
  std::vector<std::string> calls = page.paint("root", g);
  EXPECT_TRUE(has(calls, "push_layer")) << testing::PrintToString(calls);
  EXPECT_TRUE(has(calls, "fill_color ffff0000"));
  EXPECT_TRUE(has(calls, "stroke_color ff0000ff"));
  EXPECT_TRUE(has(calls, "draw_path"));
  EXPECT_EQ(count(calls, "pop_layer"), 1u);
  // Everything is restored: the transform and the saved states.
  EXPECT_TRUE(g.transform().is_identity());
  EXPECT_TRUE(g.saved.empty());
  EXPECT_EQ(g.layers, 0);
}

TEST(SvgDrawing, SwitchAndDefs) {
  svg_test::svg_page page(
      "<svg id=root width=100 height=100>"
      "<switch><rect width=5 height=5 fill='#000001' /><g><rect width=5 height=5 fill='#000002' /></g>"
      "<g><rect width=5 height=5 fill='#000003' /></g></switch>"
      "<defs><rect width=5 height=5 fill='#000004' /></defs>"
      "</svg>");
  gool_test::recording_graphics g(100, 100);
  std::vector<std::string> calls = page.paint("root", g);
  EXPECT_FALSE(has(calls, "fill_color ff000001"));
  EXPECT_TRUE(has(calls, "fill_color ff000002")) << testing::PrintToString(calls);
  EXPECT_FALSE(has(calls, "fill_color ff000003"));
  EXPECT_FALSE(has(calls, "fill_color ff000004"));
}

TEST(SvgDrawing, LaterShapesWinTheHit) {
  svg_test::svg_page page(
      "<svg id=root width=100 height=100>"
      "<rect id=under width=50 height=50 /><rect id=over x=25 y=25 width=50 height=50 />"
      "<g id=group><rect id=inner x=80 y=80 width=10 height=10 /></g>"
      "<rect id=zero x=0 y=60 width=20 height=20 transform='scale(0)' />"
      "<rect id=huge x=0 y=90 width=1e30 height=5 />"
      "</svg>");
  EXPECT_EQ(svg_test::id_of(page.hit("root", 30, 30)), "over");
  EXPECT_EQ(svg_test::id_of(page.hit("root", 10, 10)), "under");
  // A group never answers itself: its content does.
  EXPECT_EQ(svg_test::id_of(page.hit("root", 85, 85)), "inner");
  EXPECT_EQ(svg_test::id_of(page.hit("root", 70, 10)), "null");
  // scale(0) maps no point back.
  EXPECT_EQ(svg_test::id_of(page.hit("root", 5, 65)), "null");
  EXPECT_EQ(svg_test::id_of(page.hit("root", 0, 0)), "under");
  EXPECT_EQ(svg_test::id_of(page.hit("root", 5, 92)), "huge");
}

TEST(SvgDrawing, RootHitsThroughItsViewBoxAndClippingShapes) {
  svg_test::svg_page page(
      "<svg id=root width=100 height=100 viewbox='0 0 50 50'>"
      "<rect id=r x=20 y=20 width=20 height=20 />"
      "<g id=clip style='overflow: hidden'><path id=tri d='M0 0 L10 0 L0 10 Z' /></g>"
      "<rect id=boxed x=0 y=40 width=10 height=10 style='overflow: hidden' />"
      "</svg>");
  html::current_view_scope scope(page.view());
  html::element* root = page.find("root");
  page.hit("root", 0, 0);  // paints once, building the geometry
  // (60, 60) in the root's box is (30, 30) in its viewBox.
  EXPECT_EQ(svg_test::id_of(root->element_at(page.view(), {60, 60}, false)), "r");
  EXPECT_EQ(svg_test::id_of(root->element_at(page.view(), {90, 10}, false)), "root");
  EXPECT_EQ(svg_test::id_of(root->element_at(page.view(), {150, 10}, false)), "null");
  // A clipping shape answers only inside its path; the recording path's test is its bounds.
  EXPECT_EQ(svg_test::id_of(page.hit("root", 5, 45)), "boxed");
  EXPECT_EQ(svg_test::id_of(page.hit("root", 5, 5)), "tri");
}

TEST(SvgDrawing, RootScrollBarsAnswerForTheRoot) {
  svg_test::svg_page page(
      "<svg id=root width=100 height=100 style='overflow: scroll'>"
      "<rect id=r width=100 height=100 />"
      "</svg>");
  html::current_view_scope scope(page.view());
  html::element* root = page.find("root");
  page.hit("root", 0, 0);
  ASSERT_TRUE(root->scrollbar_hit({98, 50}));
  // With the flags' low byte set a point on a scroll bar is the root's; without, the shape under it.
  EXPECT_EQ(svg_test::id_of(root->element_at(page.view(), {98, 50}, true)), "root");
  EXPECT_EQ(svg_test::id_of(root->element_at(page.view(), {98, 50}, false)), "r");
}

TEST(SvgDrawing, TextIsPlacedByItsAnchor) {
  svg_test::svg_page page(
      "<svg id=root width=200 height=100>"
      "<text id=mid x=100 y=50 text-anchor=middle style='width: 40px; height: 10px; vertical-align: top'>m</text>"
      "<text id=end x=100 y=50 text-anchor=end style='width: 40px; height: 10px; vertical-align: top'>e</text>"
      "<text id=rtl x=100 y=50 style='width: 40px; height: 10px; vertical-align: top; direction: rtl'>r</text>"
      "<text id=plain x=100 y=50 style='width: 40px; height: 10px; vertical-align: top'>p</text>"
      "</svg>");
  gool_test::recording_graphics g(200, 100);
  page.paint("root", g);
  auto at = [&](const char* id) {
    gool::geom::point_t<int> p = page.find(id)->position();
    return std::to_string(p.x) + "," + std::to_string(p.y);
  };
  EXPECT_EQ(at("mid"), "80,50");
  EXPECT_EQ(at("end"), "60,50");
  EXPECT_EQ(at("rtl"), "60,50");  // start under rtl ends at x
  EXPECT_EQ(at("plain"), "100,50");
  // Hit tests reach the text through its position, the last placed first; points beside every
  // box find nothing.
  html::element* hit = page.hit("root", 120, 55);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == page.find("plain") || hit->parent() == page.find("plain")) << svg_test::id_of(hit);
  hit = page.hit("root", 85, 55);
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit == page.find("rtl") || hit->parent() == page.find("rtl")) << svg_test::id_of(hit);
  EXPECT_EQ(svg_test::id_of(page.hit("root", 150, 20)), "null");
}

TEST(SvgDrawing, ElementMatrixMapsPoints) {
  svg_test::svg_page page("<svg id=root width=100 height=100><rect id=r transform='translate(10 20) scale(2)' /></svg>");
  html::current_view_scope scope(page.view());
  html::element* r = page.find("r");
  page.data("r");
  gool::geom::point_t<int> p{5, 5};
  ASSERT_TRUE(r->transform_point(page.view(), p));
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, 30);
  ASSERT_TRUE(r->untransform_point(page.view(), p));
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 5);
}

}  // namespace
