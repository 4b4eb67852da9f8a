// Path compound shapes, the arc by angles, the tangent arc and the SVG endpoint arc.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "gool/path.h"
#include "tests/gool/recording_graphics.h"

namespace {

using gool::pointf;
using gool_test::recording_path;
using strings = std::vector<std::string>;
constexpr float pi = std::numbers::pi_v<float>;

tool::handle<recording_path> fresh() { return new recording_path(); }

TEST(path_test, horizontal_and_vertical_lines) {
  struct {
    bool vertical, relative;
    std::string end;
  } cases[] = {{false, true, "line 60,20"}, {false, false, "line 50,20"},
               {true, true, "line 10,70"}, {true, false, "line 10,50"}};
  for (auto& c : cases) {
    auto p = fresh();
    p->move_to({10, 20}, false);
    if (c.vertical)
      p->vline_to(50, c.relative);
    else
      p->hline_to(50, c.relative);
    EXPECT_EQ(p->ops.back(), c.end);
  }
}

TEST(path_test, polygons_rings_and_rectangles) {
  auto p = fresh();
  p->add_polygon({}, true);
  EXPECT_TRUE(p->ops.empty());
  const pointf tri[] = {{0, 0}, {10, 0}, {5, 5}};
  p->add_polygon(tool::slice<pointf>(tri, 3), false);
  EXPECT_EQ(p->ops, (strings{"non-zero", "begin 0,0 filled", "line 10,0", "line 5,5", "close"}));

  p = fresh();
  p->add_ring(tool::slice<pointf>(tri, 3), {});
  // An empty inner ring adds an empty closed figure at (0, 0).
  EXPECT_EQ(p->ops, (strings{"even-odd", "begin 0,0 filled", "line 10,0", "line 5,5", "close",
                             "move 0,0", "close"}));

  p = fresh();
  p->add_rect_f({2, 3, 11, 7});
  EXPECT_EQ(p->ops,
            (strings{"begin 2,3 filled", "line 12,3", "line 12,8", "line 2,8", "close"}));
}

TEST(path_test, rounded_rect_with_zero_radii_has_the_plain_corners) {
  auto p = fresh();
  p->add_rounded_rect({1, 2}, {10, 20}, {}, {}, {}, {});
  EXPECT_EQ(p->ops, (strings{"move 1,2", "line 1,22", "cubic 1,22 1,22 1,22", "line 11,22",
                             "cubic 11,22 11,22 11,22", "line 11,2", "cubic 11,2 11,2 11,2",
                             "line 1,2", "cubic 1,2 1,2 1,2", "close"}));
  p = fresh();
  p->add_rounded_rect({0, 0}, {100, 100}, {10, 10}, {10, 10}, {10, 10}, {10, 10});
  // The first corner's controls lie 0.5523 of the radius from its ends.
  EXPECT_EQ(p->ops[2], "cubic 10,100 0,95.5229 4.47715,100");
}

TEST(path_test, arc_by_angles_splits_into_quarters_then_the_remainder) {
  struct {
    float sweep;
    strings arcs;
  } cases[] = {
      {3 * pi / 4, {"arc 0,0 10,10 0 1.5708", "arc 0,0 10,10 1.5708 0.785398"}},
      {-3 * pi / 4, {"arc 0,0 10,10 0 -1.5708", "arc 0,0 10,10 -1.5708 -0.785398"}},
      {pi / 2, {"arc 0,0 10,10 0 1.5708", "arc 0,0 10,10 1.5708 0"}},  // remainder 0 still added
      // More than a full turn: at most four quarters, then the remainder of all of them.
      {3 * pi, {"arc 0,0 10,10 0 1.5708", "arc 0,0 10,10 1.5708 1.5708",
                "arc 0,0 10,10 3.14159 1.5708", "arc 0,0 10,10 4.71239 1.5708",
                "arc 0,0 10,10 6.28319 0"}},
  };
  for (auto& c : cases) {
    auto p = fresh();
    gool::arc_to_path(*p, {0, 0}, {10, 10}, 0, c.sweep);
    strings expected{"move 10,0"};
    expected.insert(expected.end(), c.arcs.begin(), c.arcs.end());
    EXPECT_EQ(p->ops, expected) << c.sweep;
  }
  auto p = fresh();
  p->move_to({0, 0}, false);
  gool::arc_to_path(*p, {0, 0}, {10, 10}, pi / 2, 0.5f);
  EXPECT_EQ(p->ops[1], "line 0,10");  // an open figure joins the arc's start with a line
}

TEST(path_test, tangent_arc) {
  auto p = fresh();
  p->move_to({0, 0}, false);
  gool::path::tangent_arc_to(*p, {100, 0}, {100, 100}, 20, false);
  EXPECT_EQ(p->ops, (strings{"move 0,0", "line 80,0", "arc 80,20 20,20 4.71239 1.5708"}));

  // The same turning the other way runs anticlockwise.
  p = fresh();
  p->move_to({0, 0}, false);
  gool::path::tangent_arc_to(*p, {100, 0}, {100, -100}, 20, false);
  EXPECT_EQ(p->ops, (strings{"move 0,0", "line 80,0", "arc 80,-20 20,20 1.5708 -1.5708"}));

  struct {
    pointf p0, p1, p2;
    float radius;
    std::string last;
  } degenerate[] = {
      {{0, 0}, {0, 0}, {5, 5}, 10, "line 0,0"},           // p0 = p1
      {{0, 0}, {5, 5}, {5, 5}, 10, "line 5,5"},           // p1 = p2
      {{0, 0}, {5, 5}, {9, 0}, 0, "line 5,5"},            // radius 0
      {{0, 0}, {50, 0}, {100, 0}, 10, "line 50,0"},       // p1 between
      {{0, 0}, {100, 0}, {50, 0}, 10, "line -65535,0"},   // same side: far along the line
      // Collinear with a cosine a rounding error away from -1.
      {{0.1f, 0.1f}, {0.3f, 0.3f}, {0.7f, 0.7f}, 10, "line 0.3,0.3"},
  };
  for (auto& d : degenerate) {
    auto q = fresh();
    q->move_to(d.p0, false);
    gool::path::tangent_arc_to(*q, d.p1, d.p2, d.radius, false);
    EXPECT_EQ(q->ops.back(), d.last);
  }

  // Without an open figure the arc starts a figure at (0, 0); relative points add p0.
  auto r = fresh();
  gool::path::tangent_arc_to(*r, {100, 0}, {100, 100}, 20, true);
  EXPECT_EQ(r->ops, (strings{"begin 0,0 filled", "line 80,0", "arc 80,20 20,20 4.71239 1.5708"}));
}

// A recorded cubic's end point and controls.
struct cubic {
  pointf end, c1, c2;
};
cubic parse_cubic(const std::string& op) {
  cubic c;
  EXPECT_EQ(std::sscanf(op.c_str(), "cubic %f,%f %f,%f %f,%f", &c.end.x, &c.end.y, &c.c1.x,
                        &c.c1.y, &c.c2.x, &c.c2.y),
            6)
      << op;
  return c;
}

TEST(path_test, svg_arc_follows_the_sweep_flag) {
  struct {
    pointf radii;
    bool large, sweep;
    float through_y;  // where the arc crosses x = 50
  } cases[] = {
      {{50, 50}, false, true, -50},
      {{50, 50}, false, false, 50},
      // Radii too small are scaled up to the half circle through both points; the sweep flag
      // still chooses the side.
      {{10, 10}, false, false, 50},
      {{10, 10}, false, true, -50},
      {{10, 10}, true, false, 50},
      {{10, 10}, true, true, -50},
  };
  for (auto& c : cases) {
    auto p = fresh();
    p->move_to({0, 0}, false);
    p->svg_arc_to({100, 0}, c.radii, 0, c.large, c.sweep, false);
    ASSERT_EQ(p->ops.size(), 4u);  // a half turn: three cubic segments
    cubic s1 = parse_cubic(p->ops[1]), s2 = parse_cubic(p->ops[2]), s3 = parse_cubic(p->ops[3]);
    EXPECT_NEAR(s3.end.x, 100, 1e-3);
    EXPECT_NEAR(s3.end.y, 0, 1e-3);
    // Sixty degrees a segment: x = 50 is the middle of the second one, where the Bézier point
    // is (P0 + 3 C1 + 3 C2 + P3) / 8.
    float x = (s1.end.x + 3 * s2.c1.x + 3 * s2.c2.x + s2.end.x) / 8;
    float y = (s1.end.y + 3 * s2.c1.y + 3 * s2.c2.y + s2.end.y) / 8;
    EXPECT_NEAR(x, 50, 0.05);
    EXPECT_NEAR(y, c.through_y, 0.05) << c.radii.x << " large " << c.large << " sweep " << c.sweep;
  }
}

TEST(path_test, svg_arc_quarter_with_rotation_ends_at_the_end_point) {
  auto p = fresh();
  p->move_to({10, 10}, false);
  p->svg_arc_to({40, 30}, {30, 20}, pi / 6, true, false, false);
  cubic last = parse_cubic(p->ops.back());
  EXPECT_NEAR(last.end.x, 40, 1e-3);
  EXPECT_NEAR(last.end.y, 30, 1e-3);
  EXPECT_GE(p->ops.size(), 4u);  // a large arc needs more than a quarter
}

TEST(path_test, svg_arc_degenerate_cases_draw_a_line) {
  struct {
    pointf end, radii;
  } cases[] = {{{0, 0}, {10, 10}}, {{50, 0}, {0, 10}}, {{50, 0}, {10, 0}},
               // Radii with no finite arc through the end points.
               {{50, 0}, {INFINITY, 10}}, {{50, 0}, {NAN, 10}}, {{50, 0}, {3e38f, 3e38f}}};
  for (auto& c : cases) {
    auto p = fresh();
    p->move_to({0, 0}, false);
    p->svg_arc_to(c.end, c.radii, 0, false, true, false);
    EXPECT_EQ(p->ops.back(), "line " + gool_test::pt(c.end));
  }
  auto p = fresh();
  p->move_to({10, 10}, false);
  p->svg_arc_to({0, 20}, {10, 10}, 0, false, true, true);  // relative end
  EXPECT_EQ(p->current_point(), pointf(10, 30));
}

}  // namespace
