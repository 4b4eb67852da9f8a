// Path geometries: the write-once state, hit-testing by fill mode, bounds of curves under a
// transform, boolean combination and cairo tracing with invalid coordinates kept out.
#include "pal/gfx2d/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tool/handle.h"

using namespace pal::gfx2d;

namespace {

// A closed square figure, optionally reversed (to make winding and alternate differ).
void add_square(path_geometry& g, float l, float t, float size, bool reversed = false) {
  g.begin_figure({l, t}, true);
  if (!reversed) {
    g.add_line({l + size, t});
    g.add_line({l + size, t + size});
    g.add_line({l, t + size});
  } else {
    g.add_line({l, t + size});
    g.add_line({l + size, t + size});
    g.add_line({l + size, t});
  }
  g.end_figure(true);
}

// A circle of four cubic quarters.
void add_circle(path_geometry& g, float cx, float cy, float r) {
  const float k = 0.5522847f * r;
  g.begin_figure({cx + r, cy}, true);
  g.add_bezier({cx + r, cy + k}, {cx + k, cy + r}, {cx, cy + r});
  g.add_bezier({cx - k, cy + r}, {cx - r, cy + k}, {cx - r, cy});
  g.add_bezier({cx - r, cy - k}, {cx - k, cy - r}, {cx, cy - r});
  g.add_bezier({cx + k, cy - r}, {cx + r, cy - k}, {cx + r, cy});
  g.end_figure(true);
}

tool::handle<path_geometry> circle(float cx, float cy, float r) {
  tool::handle<path_geometry> g = new path_geometry;
  g->open();
  add_circle(*g, cx, cy, r);
  g->close();
  return g;
}

double filled_area(const path_geometry& g) {
  double area = 0;
  for (const polygon& p : g.flatten(matrix_3x2f::identity(), 0.1f))
    for (size_t i = 0; i < p.size(); ++i) {
      point_2f a = p[i], b = p[(i + 1) % p.size()];
      area += double(a.x) * b.y - double(b.x) * a.y;
    }
  return std::fabs(area) / 2;
}

}  // namespace

TEST(PathGeometry, OpensOnceAndDropsWritesOutsideAFigure) {
  path_geometry g;
  g.add_line({1, 1});  // not open: ignored
  ASSERT_TRUE(g.open());
  g.add_line({1, 1});  // no figure: dropped
  g.begin_figure({0, 0}, true);
  g.add_line({5, 0});
  EXPECT_TRUE(g.figure_open());
  ASSERT_TRUE(g.close());
  EXPECT_FALSE(g.open());  // written once
  ASSERT_EQ(g.figure_count(), 1u);
  EXPECT_EQ(g.figures()[0].segments.size(), 1u);
  EXPECT_FALSE(g.figures()[0].closed);

  path_geometry copy;
  copy.open();
  g.stream(copy);
  copy.begin_figure({9, 9}, false);
  copy.close();
  EXPECT_EQ(copy.figure_count(), 2u);
}

TEST(PathGeometry, ContainsFollowsTheFillMode) {
  // Two nested squares running the same way: the inner one is a hole only for alternate.
  for (fill_mode mode : {fill_mode::alternate, fill_mode::winding}) {
    path_geometry g;
    g.open();
    g.set_fill_mode(mode);
    add_square(g, 0, 0, 30);
    add_square(g, 10, 10, 10);
    g.close();
    EXPECT_TRUE(g.fill_contains({5, 5}, matrix_3x2f::identity()));
    EXPECT_EQ(g.fill_contains({15, 15}, matrix_3x2f::identity()), mode == fill_mode::winding);
    EXPECT_FALSE(g.fill_contains({35, 15}, matrix_3x2f::identity()));
    // Under a translation by (100, 0) the shape moves.
    EXPECT_TRUE(g.fill_contains({105, 5}, matrix_3x2f::translation(100, 0)));
  }
  // A hole running the other way is a hole for both rules.
  path_geometry g;
  g.open();
  g.set_fill_mode(fill_mode::winding);
  add_square(g, 0, 0, 30);
  add_square(g, 10, 10, 10, true);
  g.close();
  EXPECT_FALSE(g.fill_contains({15, 15}, matrix_3x2f::identity()));
}

TEST(PathGeometry, ContainsOnCurvesAndHollowFigures) {
  auto c = circle(50, 50, 20);
  EXPECT_TRUE(c->fill_contains({50 + 19.5f, 50}, matrix_3x2f::identity()));
  EXPECT_FALSE(c->fill_contains({50 + 14.5f, 50 + 14.5f}, matrix_3x2f::identity()));  // 20.5 away
  EXPECT_TRUE(c->fill_contains({50 + 13.8f, 50 + 13.8f}, matrix_3x2f::identity()));   // 19.5 away

  path_geometry hollow;
  hollow.open();
  hollow.begin_figure({0, 0}, false);
  hollow.add_line({10, 0});
  hollow.add_line({10, 10});
  hollow.end_figure(true);
  hollow.close();
  EXPECT_FALSE(hollow.fill_contains({8, 2}, matrix_3x2f::identity()));
  EXPECT_FALSE(path_geometry().fill_contains({0, 0}, matrix_3x2f::identity()));
}

TEST(PathGeometry, BoundsAreTightOnCurvesAndFollowTheTransform) {
  auto c = circle(50, 50, 20);
  rect_f r;
  ASSERT_TRUE(c->bounds(matrix_3x2f::identity(), r));
  EXPECT_NEAR(r.left, 30, 0.01);
  EXPECT_NEAR(r.top, 30, 0.01);
  EXPECT_NEAR(r.right, 70, 0.01);
  EXPECT_NEAR(r.bottom, 70, 0.01);

  // A quadratic bulging to y = 5 (half way to its control point at 10).
  path_geometry q;
  q.open();
  q.begin_figure({0, 0}, true);
  q.add_quadratic({5, 10}, {10, 0});
  q.close();
  ASSERT_TRUE(q.bounds(matrix_3x2f{2, 0, 0, 2, 1, 1}, r));
  EXPECT_EQ(r, (rect_f{1, 1, 21, 11}));

  rect_f untouched{7, 7, 7, 7};
  EXPECT_FALSE(path_geometry().bounds(matrix_3x2f::identity(), untouched));
  EXPECT_EQ(untouched, (rect_f{7, 7, 7, 7}));
}

TEST(PathGeometry, CombinesTwoOverlappingCircles) {
  // Circles of radius 20 whose centres are 20 apart: the lens and the rest by inclusion-exclusion.
  auto a = circle(40, 40, 20), b = circle(60, 40, 20);
  const double disc = 3.14159265 * 400;
  const double lens = 2 * 400 * std::acos(0.5) - 10 * std::sqrt(1600.0 - 400);
  struct {
    combine_mode op;
    double area;
    bool inside_left, inside_middle;
  } cases[] = {
      {combine_mode::union_of, 2 * disc - lens, true, true},
      {combine_mode::intersect, lens, false, true},
      {combine_mode::xor_of, 2 * disc - 2 * lens, true, false},
      {combine_mode::exclude, disc - lens, true, false},
  };
  for (const auto& c : cases) {
    path_geometry out;
    ASSERT_TRUE(path_geometry::combine(*a, *b, c.op, matrix_3x2f::identity(), 0.25f, out));
    out.close();
    // Chords at a tolerance of 0.25 lose a little area.
    EXPECT_NEAR(filled_area(out), c.area, c.area * 0.03) << int(c.op);
    EXPECT_EQ(out.fill_contains({25, 40}, matrix_3x2f::identity()), c.inside_left) << int(c.op);
    EXPECT_EQ(out.fill_contains({50, 40}, matrix_3x2f::identity()), c.inside_middle) << int(c.op);
    EXPECT_EQ(out.fill_contains({75, 40}, matrix_3x2f::identity()),
              c.op == combine_mode::union_of || c.op == combine_mode::xor_of)
        << int(c.op);
  }

  // Disjoint circles intersect to nothing.
  auto far = circle(200, 200, 10);
  path_geometry none;
  ASSERT_TRUE(path_geometry::combine(*a, *far, combine_mode::intersect,
                                     matrix_3x2f::identity(), 0.25f, none));
  EXPECT_EQ(none.figure_count(), 0u);
}

TEST(PathGeometry, NonFiniteCoordinatesNeverReachCairo) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
  cairo_t* cr = cairo_create(s);

  path_geometry bad;
  bad.open();
  bad.begin_figure({0, 0}, true);
  bad.add_line({NAN, 5});
  bad.add_line({10, 10});
  bad.close();
  EXPECT_FALSE(bad.is_finite());
  EXPECT_FALSE(bad.trace(cr, true));
  rect_f r;
  EXPECT_FALSE(bad.bounds(matrix_3x2f::identity(), r));
  path_geometry out;
  EXPECT_FALSE(path_geometry::combine(bad, *circle(0, 0, 5), combine_mode::union_of,
                                      matrix_3x2f::identity(), 0.25f, out));
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);

  // A valid square fills its pixels; a hollow figure is left out of the fill.
  path_geometry g;
  g.open();
  g.set_fill_mode(fill_mode::winding);
  add_square(g, 2, 2, 6);
  g.begin_figure({12, 12}, false);
  g.add_line({18, 12});
  g.add_line({18, 18});
  g.end_figure(true);
  g.close();
  ASSERT_TRUE(g.trace(cr, true));
  EXPECT_EQ(cairo_get_fill_rule(cr), CAIRO_FILL_RULE_WINDING);
  cairo_set_source_rgba(cr, 0, 0, 1, 1);
  cairo_fill(cr);
  cairo_surface_flush(s);
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       y * cairo_image_surface_get_stride(s))[x];
  };
  EXPECT_EQ(pixel(4, 4), 0xFF0000FFu);
  EXPECT_EQ(pixel(16, 13), 0u);
  EXPECT_EQ(pixel(9, 9), 0u);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
