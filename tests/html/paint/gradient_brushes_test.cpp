// Gradient brushes: the linear geometry of an angle, of sides and of a start with an end vector,
// the radial centres and radii of the four sizes, mirroring, the degenerate boxes that must not
// give NaN, and the keyword tests of the value readers.
#include <gtest/gtest.h>

#include <cmath>

#include "html/css/gradient.h"
#include "html/css/style.h"
#include "html/paint/gradient_brushes.h"
#include "html/view/view.h"
#include "tests/html/layout/layout_fixture.h"

namespace {

using gool::pointf;
using gool::rect;
using html::length_value;

length_value pct(double v) { return length_value::make(v, length_value::percent); }
length_value px(double v) { return length_value::make(v, length_value::px); }

tool::handle<html::linear_gradient> linear() {
  tool::handle<html::linear_gradient> g = new html::linear_gradient();
  g->add_stop(0, gool::direct_word(0xFFFF0000));
  g->add_stop(1, gool::direct_word(0xFF0000FF));
  return g;
}

void expect_line(const gool::linear_brush& b, float x1, float y1, float x2, float y2) {
  EXPECT_NEAR(b.start.x, x1, 1e-3);
  EXPECT_NEAR(b.start.y, y1, 1e-3);
  EXPECT_NEAR(b.end.x, x2, 1e-3);
  EXPECT_NEAR(b.end.y, y2, 1e-3);
}

TEST(GradientLine, AnAngleAloneRunsThroughTheIntegerCentre) {
  struct row {
    float angle;
    rect box;
    float x1, y1, x2, y2;
  } rows[] = {
      // 0 points right: from left to right through (49, 49) of 0..99.
      {0, {0, 0, 99, 99}, -1, 49, 99, 49},
      // Odd width: the centre 50 lies exactly in the middle.
      {0, {0, 0, 100, 100}, 0, 50, 100, 50},
      // -pi/2 runs from the bottom to the top.
      {-1.5707964f, {0, 0, 99, 99}, 49, 99, 49, -1},
      // pi/2 points down.
      {1.5707964f, {10, 20, 30, 60}, 20, 20, 20, 60},
  };
  for (const row& r : rows) {
    tool::handle<html::linear_gradient> g = linear();
    g->angle = r.angle;
    tool::handle<gool::linear_brush> b = html::make_linear_brush(nullptr, r.box, nullptr, *g);
    SCOPED_TRACE(r.angle);
    expect_line(*b, r.x1, r.y1, r.x2, r.y2);
  }
}

TEST(GradientLine, DegenerateBoxesAndCornerStartsGiveAPointNotNaN) {
  pointf s, e;
  html::gradient_line_for_angle(0.7f, {5, 5, 5, 5}, s, e);
  EXPECT_EQ(s, pointf(5, 5));
  EXPECT_EQ(e, pointf(5, 5));
  // A start on the corner the angle points at.
  pointf end = html::gradient_line_from_point(0.5f, {0, 0, 99, 99}, {99, 99});
  EXPECT_EQ(end, pointf(99, 99));
  // Through the brush builder as well: a 1 x 1 box with an angle.
  tool::handle<html::linear_gradient> g = linear();
  g->angle = 2.0f;
  tool::handle<gool::linear_brush> b = html::make_linear_brush(nullptr, {3, 3, 3, 3}, nullptr, *g);
  EXPECT_FALSE(std::isnan(b->start.x) || std::isnan(b->end.y));
}

TEST(GradientLine, FromAPointEndsOnThePerpendicularThroughTheTargetCorner) {
  // 45 degrees from the top-left aims at (right, bottom): the end is that corner.
  pointf e = html::gradient_line_from_point(0.78539819f, {0, 0, 100, 100}, {0, 0});
  EXPECT_NEAR(e.x, 100, 1e-3);
  EXPECT_NEAR(e.y, 100, 1e-3);
  // 3 radians (below 3.1415927) aims at (left, bottom).
  e = html::gradient_line_from_point(3.0f, {0, 0, 100, 100}, {100, 50});
  EXPECT_NEAR(e.x - 100, std::cos(3.0f) * ((0 - 100) * std::cos(3.0f) + (100 - 50) * std::sin(3.0f)), 1e-2);
  // The end is start + v * ((corner - start) . v) for the unit direction v, with the corner each
  // quarter turn aims at; 7 radians wraps to 0.717 (right, bottom).
  struct row {
    float angle;
    pointf corner;
  } rows[] = {{4.0f, {0, 0}}, {5.0f, {100, 0}}, {2.0f, {0, 100}}, {7.0f, {100, 100}}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.angle);
    float a = std::fmod(r.angle, 6.2831855f);
    pointf start{30, 60};
    float t = (r.corner.x - start.x) * std::cos(a) + (r.corner.y - start.y) * std::sin(a);
    e = html::gradient_line_from_point(r.angle, {0, 0, 100, 100}, start);
    EXPECT_NEAR(e.x, start.x + std::cos(a) * t, 1e-2);
    EXPECT_NEAR(e.y, start.y + std::sin(a) * t, 1e-2);
  }
  // A negative angle aims at (right, bottom) too.
  e = html::gradient_line_from_point(-0.5f, {0, 0, 100, 100}, {0, 0});
  float t = 100 * std::cos(-0.5f) + 100 * std::sin(-0.5f);
  EXPECT_NEAR(e.x, std::cos(-0.5f) * t, 1e-2);
  EXPECT_NEAR(e.y, std::sin(-0.5f) * t, 1e-2);
}

TEST(LinearBrush, SidesStartVectorsAndColoursOnly) {
  // "to right": start (0%, 50%), the end mirrored through the centre.
  tool::handle<html::linear_gradient> g = linear();
  g->start = {pct(0), pct(50)};
  tool::handle<gool::linear_brush> b = html::make_linear_brush(nullptr, {0, 0, 99, 49}, nullptr, *g);
  expect_line(*b, 0, 25, 100, 25);
  EXPECT_EQ(b->stops.size(), 2u);
  EXPECT_EQ(b->stops[0].color, 0xFFFF0000u);
  EXPECT_EQ(b->stops[1].position, 1.0f);

  // Start 25% with an end vector of 20px x 0: slid a quarter of the free width in.
  g = linear();
  g->start = {pct(25), px(10)};
  g->end = {px(20), px(0)};
  b = html::make_linear_brush(nullptr, {0, 0, 99, 99}, nullptr, *g);
  // x: a = 0 + 100*25/100 - 20*25/100 + 0.5 = 20.5; y: 10 + 0 - 0.5.
  expect_line(*b, 20.5f, 9.5f, 40.5f, 9.5f);
  // A negative vector runs backwards from the same anchor.
  g->end = {px(-20), px(0)};
  b = html::make_linear_brush(nullptr, {0, 0, 99, 99}, nullptr, *g);
  expect_line(*b, 40.5f, 9.5f, 20.5f, 9.5f);

  // Colours only: everything stays 0, the degenerate line the backends fill downwards.
  b = html::make_linear_brush(nullptr, {0, 0, 99, 99}, nullptr, *linear());
  expect_line(*b, 0, 0, 0, 0);
  // Positions are copied as they are, +infinity included.
  g = linear();
  g->add_stop(html::gradient::unset_position, gool::direct_word(0xFF00FF00));
  b = html::make_linear_brush(nullptr, {0, 0, 9, 9}, nullptr, *g);
  EXPECT_TRUE(std::isinf(b->stops[2].position));
}

tool::handle<html::radial_gradient> radial(int shape, int size, length_value cx, length_value cy) {
  tool::handle<html::radial_gradient> g = new html::radial_gradient();
  g->shape = shape;
  g->size = size;
  g->center = {cx, cy};
  g->add_stop(0, gool::direct_word(0xFFFF0000));
  return g;
}

TEST(RadialBrush, CentresAndRadiiOfTheShapesAndSizes) {
  using rg = html::radial_gradient;
  const float r2 = 1.4142135f;
  struct row {
    int shape, size;
    length_value cx, cy;
    rect box;
    float x, y, rx, ry;
  } rows[] = {
      {rg::shape_ellipse, rg::farthest_corner, pct(50), pct(50), {0, 0, 99, 49}, 49.5f, 24.5f, 49.5f * r2, 24.5f * r2},
      {rg::shape_ellipse, rg::closest_side, pct(25), pct(50), {0, 0, 99, 49}, 24.5f, 24.5f, 24.5f, 24.5f},
      {rg::shape_ellipse, rg::farthest_side, pct(25), pct(50), {0, 0, 99, 49}, 24.5f, 24.5f, 74.5f, 24.5f},
      // A circle of size 1 at the centre of a square: half its diagonal.
      {rg::shape_circle, rg::closest_corner, pct(50), pct(50), {0, 0, 100, 100}, 50, 50, 50 * r2, 50 * r2},
      {rg::shape_circle, rg::closest_side, pct(20), pct(50), {0, 0, 100, 100}, 19.7f, 50, 19.7f, 19.7f},
      {rg::shape_circle, rg::farthest_side, pct(20), pct(50), {0, 0, 100, 100}, 19.7f, 50, 80.3f, 80.3f},
      // Closest side with the centre outside the box: radii 0, not negative.
      {rg::shape_ellipse, rg::closest_side, pct(150), pct(50), {0, 0, 99, 99}, 149.5f, 49.5f, 0, 49.5f},
      {rg::shape_circle, rg::closest_side, px(-30), px(10), {0, 0, 99, 99}, -30.5f, 9.5f, 0, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.shape << "/" << r.size << " at " << r.x);
    tool::handle<gool::radial_brush> b = html::make_radial_brush(nullptr, r.box, nullptr, *radial(r.shape, r.size, r.cx, r.cy));
    EXPECT_NEAR(b->center.x, r.x, 1e-3);
    EXPECT_NEAR(b->center.y, r.y, 1e-3);
    EXPECT_NEAR(b->radii.x, r.rx, 1e-3);
    EXPECT_NEAR(b->radii.y, r.ry, 1e-3);
  }
  // Explicit radii less half a pixel; 0px is 0, not -0.5.
  tool::handle<html::radial_gradient> g = radial(rg::shape_explicit, 0, pct(50), pct(50));
  g->radius = {px(20), px(0)};
  tool::handle<gool::radial_brush> b = html::make_radial_brush(nullptr, {0, 0, 99, 99}, nullptr, *g);
  EXPECT_FLOAT_EQ(b->radii.x, 19.5f);
  EXPECT_FLOAT_EQ(b->radii.y, 0);
  // The null gradient gives no brush.
  EXPECT_EQ(html::make_gradient_brush(nullptr, {0, 0, 9, 9}, nullptr, html::null_gradient::instance()), nullptr);
}

TEST(GradientBrush, AMirroredBackgroundSwapsTheLineAndMovesTheCentre) {
  layout_test::page pg("<html><body><div id=m style='mapping: left-to-right(background-image)'></div>"
                       "<div id=p></div></body></html>");
  pg.lay_out();
  html::current_view_scope scope(pg.view());
  html::element* m = pg.find("m");
  ASSERT_EQ(m->used_style(pg.view(), nullptr, 1)->mapping_mode(html::mapping_background_image),
            html::mapping_left_to_right);
  tool::handle<html::linear_gradient> g = linear();
  g->start = {pct(0), pct(50)};
  tool::handle<gool::linear_brush> b = html::make_linear_brush(pg.view(), {0, 0, 99, 49}, m, *g);
  expect_line(*b, 100, 25, 0, 25);
  // A radial centre at 25% moves to 75%.
  tool::handle<gool::radial_brush> r = html::make_radial_brush(
      pg.view(), {0, 0, 99, 99}, m, *radial(html::radial_gradient::shape_circle, 0, pct(25), pct(50)));
  EXPECT_NEAR(r->center.x, 75.5f, 1e-3);
  r = html::make_radial_brush(pg.view(), {0, 0, 99, 99}, pg.find("p"),
                              *radial(html::radial_gradient::shape_circle, 0, pct(25), pct(50)));
  EXPECT_NEAR(r->center.x, 24.5f, 1e-3);
}

TEST(ValueKeywords, ExactCaseSensitiveMatches) {
  tool::value v(u"cover");
  EXPECT_TRUE(html::value_is_keyword(v, u"cover"));
  EXPECT_FALSE(html::value_is_keyword(v, u"Cover"));
  EXPECT_FALSE(html::value_is_keyword(v, u"cove"));
  EXPECT_FALSE(html::value_is_keyword(tool::value(5), u"5"));
  EXPECT_EQ(html::value_match_keywords(v, "auto", "contain", "cover", "fill"), 3);
  EXPECT_EQ(html::value_match_keywords(v, "COVER", "coverx", "", "x"), 0);
  EXPECT_EQ(html::value_match_keywords(tool::value(1), "1", "", "", ""), 0);
  uint64_t w = 0;
  html::value::make_special(w);
  EXPECT_EQ(w, 0xC003000000000000ull);
}

}  // namespace
