// SVG paint: brushes from fill and stroke (opacity, the colour fallback), stroke parameters and
// dashes, bounds, and gradient brushes in both unit systems with href stops, stop offsets and
// transforms.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/html/svg/svg_fixture.h"

namespace {

std::string page_of(const std::string& content) {
  return "<svg id=root width=200 height=100 viewbox='0 0 200 100'>" + content + "</svg>";
}

gool::argb solid_of(const tool::handle<gool::brush>& b) {
  auto* s = dynamic_cast<gool::solid_brush*>(b.ptr());
  return s ? s->color : 0x12345678u;
}

TEST(SvgPaint, SolidBrushesAndStroke) {
  svg_test::svg_page page(page_of(
      "<rect id=r width=10 height=10 fill='#ff0000' fill-opacity=0.5 stroke=blue stroke-width=3 "
      "stroke-dasharray='5 3 2' stroke-linecap=round stroke-linejoin=bevel />"
      "<rect id=none width=10 height=10 fill=none stroke=none style='color: #00ff00' />"
      "<rect id=plain width=10 height=10 fill=red />"));
  html::svg_element_layout_data* r = page.data("r");
  ASSERT_NE(r, nullptr);
  gool::argb fill = solid_of(r->fill);
  EXPECT_EQ(fill & 0xFFFFFF, 0xFF0000u & 0xFFFFFF);
  EXPECT_NEAR(double(fill >> 24), 127, 1);  // 0.5 as a byte, × alpha / 256
  EXPECT_EQ(solid_of(r->stroke), 0xFF0000FFu);
  EXPECT_EQ(r->stroke_width, 3);
  EXPECT_EQ(r->line_cap, 2);
  EXPECT_EQ(r->line_join, 1);
  EXPECT_EQ(r->miter_limit, 4);
  EXPECT_EQ(r->dashes, (std::vector<float>{5, 3, 2, 2}));
  // Neither fill nor stroke: the element is filled with its colour.
  html::svg_element_layout_data* n = page.data("none");
  EXPECT_EQ(solid_of(n->fill), 0xFF00FF00u);
  EXPECT_EQ(n->stroke.ptr(), nullptr);
  // Without a stroke the width stays at its default.
  html::svg_element_layout_data* p = page.data("plain");
  EXPECT_EQ(p->stroke_width, 1);
  EXPECT_EQ(p->stroke.ptr(), nullptr);
}

TEST(SvgPaint, BoundsGrowByTheStrokeAndTakeTheChildren) {
  svg_test::svg_page page(page_of(
      "<g id=g><rect id=a x=10 y=10 width=10 height=10 /><rect id=b x=50 y=5 width=5 height=5 /></g>"
      "<g id=clip style='overflow: hidden'><rect x=10 y=10 width=10 height=10 /></g>"));
  gool::rectf g = html::block_svg_element_class::bounds(page.view(), page.find("g"));
  EXPECT_FLOAT_EQ(g.left, 9);
  EXPECT_FLOAT_EQ(g.top, 4);
  EXPECT_FLOAT_EQ(g.right, 55);
  gool::rectf c = html::block_svg_element_class::bounds(page.view(), page.find("clip"));
  EXPECT_LT(c.right, c.left);  // a clipping group keeps only its own (empty) bounds
}

TEST(SvgPaint, LinearGradients) {
  svg_test::svg_page page(page_of(
      "<defs>"
      "<linearGradient id=bbox><stop offset=50% stop-color=red /><stop offset=1.5 stop-color=blue />"
      "<stop offset=' 1' stop-color=lime /></linearGradient>"
      "<linearGradient id=user gradientUnits=USERSPACEONUSE x1=20 xlink:href='#bbox' />"
      "<linearGradient id=turned gradientTransform='rotate(90deg)' />"
      "<linearGradient id=dot x1=5 y1=5 x2=5 y2=5 gradientUnits=userSpaceOnUse gradientTransform='scale(2)' />"
      "<stop id=notagradient />"
      "</defs>"
      "<rect id=a x=10 y=10 width=100 height=50 stroke=none fill='url(#bbox)' />"
      "<rect id=b x=10 y=10 width=100 height=50 fill='url(#user)' />"
      "<rect id=c x=0 y=0 width=100 height=100 fill='url(#turned)' />"
      "<rect id=d width=10 height=10 fill='url(#dot)' />"
      "<rect id=e width=10 height=10 fill='url(#notagradient)' style='color: #0000ff' />"));
  auto linear = [&](const char* id) {
    html::svg_element_layout_data* d = page.data(id);
    return d ? dynamic_cast<gool::linear_brush*>(d->fill.ptr()) : nullptr;
  };
  // objectBoundingBox over bounds {9, 9, 110, 60} (grown by the stroke width 1).
  gool::linear_brush* a = linear("a");
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a->start.x, 9);
  EXPECT_FLOAT_EQ(a->start.y, 9);
  EXPECT_FLOAT_EQ(a->end.x, 111);
  EXPECT_FLOAT_EQ(a->end.y, 9);
  ASSERT_EQ(a->stops.size(), 3u);
  EXPECT_FLOAT_EQ(a->stops[0].position, 0.5f);
  EXPECT_EQ(a->stops[0].color, 0xFFFF0000u);
  EXPECT_FLOAT_EQ(a->stops[1].position, 1);
  EXPECT_TRUE(std::isinf(a->stops[2].position));  // a leading blank reads no number
  // userSpaceOnUse: a bare 20 is 20 user units; the stops come from the href.
  gool::linear_brush* b = linear("b");
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(b->start.x, 20);
  EXPECT_FLOAT_EQ(b->end.x, 200);
  EXPECT_EQ(b->stops.size(), 3u);
  // rotate(90deg) turns the horizontal gradient vertical.
  gool::linear_brush* c = linear("c");
  ASSERT_NE(c, nullptr);
  EXPECT_NEAR(c->end.x - c->start.x, 0, 1e-3);
  EXPECT_GT(std::fabs(c->end.y - c->start.y), 50);
  // A gradient of no length under a transform stays finite.
  gool::linear_brush* d = linear("d");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(std::isfinite(d->end.x) && std::isfinite(d->end.y));
  EXPECT_FLOAT_EQ(d->end.x, 10);
  // A paint id naming no gradient leaves the colour rule: no fill set, so the colour fills.
  EXPECT_EQ(solid_of(page.data("e")->fill), 0xFF0000FFu);
}

TEST(SvgPaint, RadialGradients) {
  svg_test::svg_page page(page_of(
      "<defs><radialGradient id=rg gradientTransform='scale(2)'><stop offset=0 stop-color=red />"
      "</radialGradient></defs>"
      "<rect id=r x=0 y=0 width=99 height=49 stroke=none fill='url(#rg)' />"));
  html::svg_element_layout_data* d = page.data("r");
  auto* rb = dynamic_cast<gool::radial_brush*>(d->fill.ptr());
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->center.x, 49.5f);
  EXPECT_FLOAT_EQ(rb->center.y, 24.5f);
  EXPECT_FLOAT_EQ(rb->radii.x, 50.5f);
  EXPECT_FLOAT_EQ(rb->radii.y, 50.5f);
  EXPECT_FLOAT_EQ(rb->matrix.m11, 2);
}

}  // namespace
