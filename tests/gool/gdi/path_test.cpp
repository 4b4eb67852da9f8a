// GDI+ paths: figures that stay open across `end`, connecting segments, every figure filled, the
// fill rule, arcs that leave the current point, outer bounds, and no combination.
#include <gtest/gtest.h>

#include "gool/gdi/path.h"
#include "surface_fixture.h"

namespace {

using gool::pointf;
using pal::gfx2d::segment;

struct figure_shape {
  pointf start;
  std::vector<pointf> ends;  // the end point of every segment
  bool closed;
};

std::vector<figure_shape> shape_of(gdi::path& p) {
  std::vector<figure_shape> out;
  for (const auto& f : p.gp_path()->figures()) {
    figure_shape s{{f.start.x, f.start.y}, {}, f.closed};
    for (const auto& seg : f.segments) s.ends.push_back({seg.end().x, seg.end().y});
    out.push_back(s);
  }
  return out;
}

TEST(gdi_path, figures_and_connections) {
  {
    // line_to on a new path begins at (0, 0).
    gdi::path p;
    p.line_to({10, 10}, false);
    auto s = shape_of(p);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].start, pointf(0, 0));
    ASSERT_EQ(s[0].ends.size(), 1u);
    EXPECT_EQ(s[0].ends[0], pointf(10, 10));
  }
  {
    // A move inside the open figure: the next line connects through the moved-to point.
    gdi::path p;
    p.line_to({10, 0}, false);
    p.move_to({20, 0}, false);
    p.line_to({30, 0}, false);
    auto s = shape_of(p);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].ends, (std::vector<pointf>{{10, 0}, {20, 0}, {30, 0}}));
    EXPECT_FALSE(s[0].closed);
  }
  {
    // end leaves the figure unclosed; the next move starts a figure of its own.
    gdi::path p;
    p.line_to({10, 0}, false);
    p.end();
    EXPECT_TRUE(p.no_open_figure());
    p.move_to({20, 0}, false);
    p.line_to({30, 0}, false);
    auto s = shape_of(p);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_FALSE(s[0].closed);
    EXPECT_EQ(s[1].start, pointf(20, 0));
  }
  {
    // close, then a new figure.
    gdi::path p;
    p.line_to({10, 0}, false);
    p.close();
    p.move_to({20, 0}, false);
    p.line_to({30, 0}, false);
    auto s = shape_of(p);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].closed);
    EXPECT_EQ(s[1].start, pointf(20, 0));
    EXPECT_FALSE(s[1].closed);
  }
  {
    // begin_figure on an open figure closes it first.
    gdi::path p;
    p.line_to({10, 0}, false);
    p.line_to({10, 10}, false);
    p.begin_figure({50, 50}, true);
    p.line_to({60, 50}, false);
    auto s = shape_of(p);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].closed);
  }
}

TEST(gdi_path, relative_curves_and_arcs) {
  gdi::path p;
  p.move_to({10, 10}, false);
  p.quadratic_to({20, 0}, {10, -10}, true);  // relative: end (30, 10), control (20, 0)
  EXPECT_EQ(p.current_point(), pointf(30, 10));
  const auto& seg = p.gp_path()->figures()[0].segments[0];
  ASSERT_EQ(seg.kind, segment::cubic);
  // Raised to a cubic: c1 = current + 2/3 (control - current).
  EXPECT_NEAR(seg.p[0].x, 10 + 2.0f / 3 * 10, 1e-4);
  EXPECT_NEAR(seg.p[0].y, 10 - 2.0f / 3 * 10, 1e-4);
  p.arc_by_angles({50, 50}, {10, 10}, 0, 1.5707963f);
  EXPECT_EQ(p.current_point(), pointf(30, 10));
  EXPECT_FALSE(p.no_open_figure());
  // The arc joins the figure: its first point (60, 50) is reached by a line.
  const auto& f = p.gp_path()->figures()[0];
  ASSERT_GE(f.segments.size(), 3u);
  EXPECT_EQ(f.segments[1].kind, segment::line);
  EXPECT_EQ(f.segments[1].end(), (pal::gfx2d::point_2f{60, 50}));
  EXPECT_NEAR(f.segments.back().end().x, 50, 1e-3);
  EXPECT_NEAR(f.segments.back().end().y, 60, 1e-3);
}

TEST(gdi_path, bounds_contains_and_combine) {
  gdi::path p;
  p.line_to({10, 10}, false);
  const gool::rectf b = p.bounds();
  EXPECT_EQ(b, gool::rectf(0, 0, 10, 10));  // outer bounds, not minus 1
  gdi::path q;
  EXPECT_EQ(q.bounds(), gool::rectf());
  const pointf square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  q.add_polygon(tool::slice<pointf>(square, 4), true);
  EXPECT_TRUE(q.contains({5, 5}));
  EXPECT_FALSE(q.contains({15, 5}));
  EXPECT_FALSE(q.combine(gool::path::combine_union, &p));
}

// The fill rule: alternate until set_even_odd(false) or a winding polygon; add_ring resets it.
TEST(gdi_path, fill_rule) {
  using pal::gdiplus::fill_mode;
  const pointf outer[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}};
  const pointf inner[] = {{10, 10}, {20, 10}, {20, 20}, {10, 20}};
  gdi::path p;
  EXPECT_EQ(p.gp_path()->get_fill_mode(), fill_mode::alternate);
  p.add_polygon(tool::slice<pointf>(outer, 4), false);
  EXPECT_EQ(p.gp_path()->get_fill_mode(), fill_mode::winding);
  p.add_polygon(tool::slice<pointf>(inner, 4), false);
  EXPECT_TRUE(p.contains({15, 15}));  // same direction, winding: inside twice
  p.set_even_odd(true);
  EXPECT_FALSE(p.contains({15, 15}));
  p.set_even_odd(false);
  p.add_ring(tool::slice<pointf>(outer, 4), tool::slice<pointf>(inner, 4));
  EXPECT_EQ(p.gp_path()->get_fill_mode(), fill_mode::alternate);
}

// A figure begun "unfilled" and one left open are filled like any other.
TEST(gdi_path, every_figure_is_filled) {
  tool::handle<gool::bitmap> b = gdi_test::drawn(40, 40, [](gdi::graphics& g) {
    tool::handle<gool::path> p = g.create_path();
    p->begin_figure({5, 5}, false);
    p->line_to({35, 5}, false);
    p->line_to({35, 35}, false);
    g.fill_path(0xFF0000FF, p);
  });
  ASSERT_TRUE(b);
  EXPECT_EQ(gdi_test::pixel(b, 30, 10), 0xFF0000FFu);
  EXPECT_EQ(gdi_test::pixel(b, 10, 30), 0xFFFFFFFFu);
}

}  // namespace
