// The backend path: implicit figures, rebuilding after end, arcs, bounds, hit-testing and
// combination.
#include "gool/d2d/path.h"
#include "gool/path_image.h"
#include "mswin/application.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using gool::pointf;
using pal::gfx2d::figure;
using pal::gfx2d::segment;
constexpr float pi = std::numbers::pi_v<float>;

tool::handle<d2d::path> fresh() { return new d2d::path; }

tool::handle<d2d::path> circle(float cx, float cy, float r) {
  auto p = fresh();
  p->move_to({cx + r, cy}, false);
  gool::arc_to_path(*p, {cx, cy}, {r, r}, 0, 2 * pi);
  p->close();
  return p;
}

const figure& last_figure(d2d::path& p) { return p.finished_geometry()->figures().back(); }

TEST(D2dPath, ImplicitFiguresAndRebuildAfterEnd) {
  auto p = fresh();
  p->line_to({10, 0}, false);  // begins a filled figure at (0, 0)
  ASSERT_EQ(p->finished_geometry()->figure_count(), 1u);
  EXPECT_EQ(last_figure(*p).start, (pal::gfx2d::point_2f{0, 0}));
  EXPECT_TRUE(last_figure(*p).filled);

  pal::gfx2d::path_geometry* before = p->geometry;
  p->end();  // twice in a row: the same geometry
  EXPECT_EQ(p->geometry.ptr(), before);

  p->line_to({10, 10}, false);  // after end: rebuilt, a new figure at the previous current point
  ASSERT_EQ(p->finished_geometry()->figure_count(), 2u);
  EXPECT_NE(p->geometry.ptr(), before);
  EXPECT_EQ(last_figure(*p).start, (pal::gfx2d::point_2f{10, 0}));
  EXPECT_EQ(last_figure(*p).segments.back().end(), (pal::gfx2d::point_2f{10, 10}));

  // Polygons only on a fresh geometry.
  const pointf tri[] = {{0, 0}, {10, 0}, {5, 5}};
  p->add_polygon(tool::slice<pointf>(tri, 3), true);
  EXPECT_EQ(p->finished_geometry()->figure_count(), 2u);
  auto q = fresh();
  q->add_polygon(tool::slice<pointf>(tri, 3), false);
  EXPECT_EQ(q->finished_geometry()->figure_count(), 1u);
  EXPECT_EQ(q->geometry->mode(), pal::gfx2d::fill_mode::winding);
  EXPECT_TRUE(q->contains({5, 2}));
}

TEST(D2dPath, ArcsEndWhereAskedAndTurnTheRightWay) {
  struct {
    float sweep;
    pointf end, middle;
  } cases[] = {{pi / 2, {0, 10}, {7.071f, 7.071f}}, {-pi / 2, {0, -10}, {7.071f, -7.071f}}};
  for (const auto& c : cases) {
    auto p = fresh();
    p->move_to({10, 0}, false);
    p->arc_by_angles({0, 0}, {10, 10}, 0, c.sweep);
    EXPECT_NEAR(p->current_point().x, c.end.x, 1e-4);
    EXPECT_NEAR(p->current_point().y, c.end.y, 1e-4);
    // Every segment ends on the circle about the centre, on the side the sweep turns to.
    for (const segment& s : last_figure(*p).segments) {
      ASSERT_EQ(s.kind, segment::cubic);
      EXPECT_NEAR(std::hypot(s.end().x, s.end().y), 10, 1e-3) << c.sweep;
      EXPECT_GT(s.end().y * c.middle.y, 0) << c.sweep;
    }
    EXPECT_GE(last_figure(*p).segments.size(), 1u);
  }

  auto p = fresh();
  p->move_to({0, 0}, false);
  p->svg_arc_to({20, 0}, {10, 10}, 0, false, true, false);
  EXPECT_EQ(p->current_point(), (pointf{20, 0}));
  p->line_to({5, 5}, true);
  EXPECT_EQ(last_figure(*p).segments.back().end(), (pal::gfx2d::point_2f{25, 5}));
  // Clockwise on screen from (0, 0) to (20, 0) passes above the chord: y = -10 at the top.
  EXPECT_NEAR(p->bounds().top, -10, 0.01);
}

TEST(D2dPath, BoundsContainsAndCombine) {
  auto r = fresh();
  r->add_rect({10, 10}, {10, 10});
  EXPECT_EQ(r->bounds(), (gool::rectf{10, 10, 19, 19}));
  EXPECT_TRUE(r->contains({15, 15}));
  EXPECT_FALSE(r->contains({25, 15}));

  auto empty = fresh();
  gool::rectf b = empty->bounds();
  EXPECT_TRUE(b.empty());
  EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.right));
  EXPECT_FALSE(empty->contains({0, 0}));
  EXPECT_EQ(empty->combine(0, r).ptr(), nullptr);  // no geometry on one side

  auto a = circle(0, 0, 10), far = circle(100, 0, 10);
  auto none = a->combine(gool::path::combine_intersect, far);
  ASSERT_TRUE(none);
  auto* np = static_cast<d2d::path*>(none.ptr());
  EXPECT_TRUE(np->reopen);
  EXPECT_EQ(np->finished_geometry()->figure_count(), 0u);
  EXPECT_TRUE(none->bounds().empty());

  auto both = a->combine(gool::path::combine_union, far);
  ASSERT_TRUE(both);
  EXPECT_TRUE(both->contains({0, 0}) && both->contains({100, 0}));
  EXPECT_FALSE(both->contains({50, 0}));
  EXPECT_NEAR(both->bounds().right, 110 - 1, 0.05);
  EXPECT_EQ(a->combine(7, far).ptr(), nullptr);
}

}  // namespace

namespace {

TEST(D2dPath, PathImagesBuildWithTheProcessApplication) {
  ASSERT_TRUE(mswin::application::instance());
  tool::handle<gool::path_image> img = new gool::path_image(tool::chars("M0 0 L 10 0 L 10 5 Z"));
  EXPECT_EQ(img->size(), (gool::point{10, 5}));
  EXPECT_TRUE(dynamic_cast<d2d::path*>(img->built.ptr()));
}

}  // namespace
