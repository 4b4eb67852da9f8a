// The drawing surface's own behaviour: clip records, ClearType, brush and stroke application,
// shapes, connectors, length conversion, text layouts and teardown.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "gool/brush.h"
#include "gool/clip_guard.h"
#include "gool/graphics.h"
#include "gool/text_layout.h"
#include "tests/gool/recording_graphics.h"
#include "tool/weak.h"

namespace {

using gool::connector_cap;
using gool_test::recording_graphics;
using gool_test::recording_path;
using strings = std::vector<std::string>;

TEST(graphics_clip_test, pushes_narrow_by_signed_max_and_min_and_pops_restore) {
  recording_graphics g(200, 200);
  EXPECT_EQ(g.clip_box(), gool::rect(0, 0, 199, 199));
  gool::graphics::clip_record a, b, c;
  EXPECT_TRUE(g.push_clip_rect({10, 10, 50, 50}, a));
  EXPECT_TRUE(g.push_clip_rect({40, 0, 100, 20}, b));
  EXPECT_EQ(g.clip_box(), gool::rect(40, 10, 50, 20));
  // A rectangle outside the box empties it; nothing is refused.
  EXPECT_TRUE(g.push_clip_rect({-30, -30, -10, -10}, c));
  EXPECT_TRUE(g.clip_box().empty());
  g.pop_clip();
  EXPECT_EQ(g.clip_box(), gool::rect(40, 10, 50, 20));
  g.pop_clip();
  g.pop_clip();
  EXPECT_EQ(g.clip_box(), gool::rect(0, 0, 199, 199));
  g.pop_clip();  // nothing pushed: no change
  EXPECT_EQ(g.clip_box(), gool::rect(0, 0, 199, 199));
  EXPECT_EQ(g.top_clip_record(), nullptr);
}

TEST(graphics_clip_test, path_clip_narrows_by_truncated_bounds) {
  recording_graphics g(200, 200);
  tool::handle<recording_path> p(new recording_path());
  // Points chosen so that the inclusive bounds are (10.7, 5.2, 20.9, 30.1).
  p->move_to({10.7f, 5.2f}, false);
  p->line_to({21.9f, 31.1f}, false);
  gool::graphics::clip_record r;
  EXPECT_TRUE(g.push_clip_path(p, r));
  EXPECT_EQ(g.clip_box(), gool::rect(10, 5, 20, 30));
  g.pop_clip();
  EXPECT_EQ(g.clip_box(), gool::rect(0, 0, 199, 199));

  // Bounds beyond the int range clip to the range instead of overflowing.
  tool::handle<recording_path> huge(new recording_path());
  huge->move_to({-1e20f, -1e20f}, false);
  huge->line_to({1e20f, 1e20f}, false);
  EXPECT_TRUE(g.push_clip_path(huge, r));
  EXPECT_EQ(g.clip_box(), gool::rect(0, 0, 199, 199));
  g.pop_clip();
}

TEST(graphics_test, cleartype_default_follows_transparency) {
  for (bool transparent : {false, true}) {
    recording_graphics g(10, 10, transparent);
    EXPECT_EQ(g.is_cleartype(), !transparent);
    g.set_cleartype();
    EXPECT_TRUE(g.is_cleartype());
    g.reset_cleartype();
    EXPECT_EQ(g.is_cleartype(), !transparent);
  }
}

TEST(graphics_test, clip_guard_pushes_and_switches_cleartype_for_its_scope) {
  recording_graphics g(100, 100, true);
  {
    gool::clip_guard guard(g, {5, 5, 20, 20}, true, -1);
    EXPECT_EQ(g.clip_box(), gool::rect(5, 5, 20, 20));
    EXPECT_TRUE(g.is_cleartype());
    {
      // Only the clip: a text-rendering value other than 0 or -1 leaves ClearType alone.
      gool::clip_guard inner(g, {10, 0, 50, 50}, true, 255);
      EXPECT_EQ(g.clip_box(), gool::rect(10, 5, 20, 20));
    }
    EXPECT_EQ(g.clip_box(), gool::rect(5, 5, 20, 20));
  }
  EXPECT_EQ(g.clip_box(), gool::rect(0, 0, 99, 99));
  EXPECT_FALSE(g.is_cleartype());
  {
    gool::clip_guard no_push(g, {5, 5, 20, 20}, false, 255);
    EXPECT_EQ(g.clip_box(), gool::rect(0, 0, 99, 99));
  }
  EXPECT_EQ(g.clip_box(), gool::rect(0, 0, 99, 99));
}

TEST(graphics_test, state_guard_restores_to_the_saved_depth) {
  recording_graphics g(10, 10);
  g.save();
  {
    gool::state_guard guard(g);
    g.save();
    g.save();
    EXPECT_EQ(g.saved.size(), 4u);
  }
  EXPECT_EQ(g.saved.size(), 1u);
}

TEST(graphics_test, set_stroke_applies_brush_then_width_cap_join_and_solid_dash) {
  recording_graphics g(10, 10);
  g.set_stroke(nullptr, 3, 1, 2, 7);
  EXPECT_EQ(g.take(), strings{"stroke_color 00000000"});

  tool::handle<gool::solid_brush> solid(new gool::solid_brush(0x80FF0000));
  g.set_stroke(solid, 3, 1, 2, 7);
  EXPECT_EQ(g.take(), (strings{"stroke_color 80ff0000", "stroke_width 3", "line_cap 1",
                               "line_join 2 7", "dash_style 0"}));

  tool::handle<gool::linear_brush> lin(new gool::linear_brush());
  g.set_stroke(lin, 1, 0, 0, 4);
  EXPECT_EQ(g.take().front(), "stroke_linear");
}

TEST(graphics_test, fill_brush_dispatches_by_kind) {
  recording_graphics g(10, 10);
  tool::handle<gool::brush> brushes[] = {new gool::solid_brush(0xFF00FF00),
                                         new gool::gradient_brush(), new gool::linear_brush(),
                                         new gool::radial_brush()};
  for (auto& b : brushes) g.set_fill_brush(b);
  g.set_fill_brush(nullptr);
  EXPECT_EQ(g.take(), (strings{"fill_color ff00ff00", "fill_color 00000000", "fill_linear",
                               "fill_radial", "fill_color 00000000"}));
  for (auto& b : brushes) b->apply_stroke(g);
  EXPECT_EQ(g.take(), (strings{"stroke_color ff00ff00", "stroke_color 00000000",
                               "stroke_linear", "stroke_radial"}));
}

TEST(graphics_test, connector_caps) {
  struct {
    connector_cap start, end;
    strings calls;
  } cases[] = {
      {{}, {}, {"line 0,0 100,0"}},
      {{}, {connector_cap::arrow, 3, 8}, {"polygon 92,3 100,0 92,-3 s1 f0", "line 0,0 92,0"}},
      {{connector_cap::arrow, 3, 8}, {}, {"polygon 8,3 0,0 8,-3 s1 f0", "line 8,0 100,0"}},
      {{connector_cap::circle, 4, 6},
       {connector_cap::circle, 2, 10},
       {"ellipse 100,0 2,10 s1 f1", "ellipse 0,0 4,6 s1 f1", "line 3,0 95,0"}},
      // A cap kind the surface does not know draws no cap.
      {{7, 3, 8}, {}, {"line 0,0 100,0"}},
  };
  for (auto& c : cases) {
    recording_graphics g(10, 10);
    g.draw_connector({0, 0}, {100, 0}, c.start, c.end);
    EXPECT_EQ(g.take(), c.calls);
  }
  recording_graphics g(10, 10);
  g.draw_connector({5, 5}, {5, 5}, {connector_cap::arrow, 3, 8}, {});
  EXPECT_EQ(g.take(), strings{"line 5,5 5,5"});
}

TEST(graphics_test, star_vertices_alternate_outer_and_inner_radii) {
  recording_graphics g(10, 10);
  g.star({0, 0}, {5, 5}, {10, 10}, 0, 5, true, true);
  strings calls = g.take();
  ASSERT_EQ(calls.size(), 1u);
  // Ten vertices 36° apart, alternating between the outer radius a and the inner radius b.
  std::istringstream in(calls[0].substr(8));
  for (int i = 0; i < 10; ++i) {
    float x, y;
    char comma;
    ASSERT_TRUE(in >> x >> comma >> y) << calls[0];
    float a = float(i) * std::numbers::pi_v<float> / 5, r = i % 2 ? 5.0f : 10.0f;
    EXPECT_NEAR(x, std::cos(a) * r, 1e-4);
    EXPECT_NEAR(y, std::sin(a) * r, 1e-4);
  }
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, " s1 f1");

  g.star({0, 0}, {5, 5}, {10, 10}, 0, 0, false, true);
  EXPECT_EQ(g.take(), strings{"polygon s0 f1"});  // no rays: an empty polygon is still drawn
}

TEST(graphics_test, rounded_rectangle_scales_overlapping_radii) {
  recording_graphics g(10, 10);
  const gool::pointf r(30, 30);
  g.rounded_rectangle({0, 0}, {100, 40}, r, r, r, r, true, false);
  strings calls = g.take();
  ASSERT_EQ(calls.size(), 1u);
  // Every radius becomes (20, 20): the left side starts at y = 20 and the first corner ends at
  // x = 20 on the bottom edge.
  EXPECT_EQ(calls[0].rfind("draw_path | move 0,20 | line 0,20 | cubic 20,40 ", 0), 0u)
      << calls[0];
  EXPECT_NE(calls[0].find("| close | end s1 f0"), std::string::npos);
}

TEST(graphics_test, arc_draws_an_open_figure_of_quarters) {
  recording_graphics g(10, 10);
  g.arc({50, 50}, {10, 20}, 0, std::numbers::pi_v<float>, true, true);
  EXPECT_EQ(g.take(), strings{"draw_path | move 60,50 | arc 50,50 10,20 0 1.5708 | "
                              "arc 50,50 10,20 1.5708 1.5708 | arc 50,50 10,20 3.14159 0 | "
                              "end s1 f1"});
}

TEST(graphics_test, lengths_through_the_transform) {
  recording_graphics g(10, 10);
  g.scale({2, 2}, {0, 0});
  EXPECT_FLOAT_EQ(g.world_to_screen_length(10), 20);
  EXPECT_FLOAT_EQ(g.screen_to_world_length(20), 10);
  g.reset_transform();
  g.rotate(std::numbers::pi_v<float> / 4, {3, 7});
  EXPECT_NEAR(g.world_to_screen_length(10), 10, 1e-4);
  // A singular transform leaves screen points as they are.
  g.transform_by(gool::affine{0, 0, 0, 0, 0, 0});
  EXPECT_EQ(g.screen_to_world({4, 5}), gool::pointf(4, 5));
}

class fake_layout : public gool::text_layout {
 public:
  bool attached = true;
  int measured = 0;
  uint64_t color = 0;
  std::vector<gool::point> drawn;
  bool has_view() const override { return attached; }
  bool ensure_layout() override {
    ++measured;
    return true;
  }
  void set_text_color(uint64_t c) override { color = c; }
  void draw_content(gool::graphics&, gool::point at) override { drawn.push_back(at); }
};

TEST(graphics_test, text_layout_gets_the_colour_word_and_a_truncated_point) {
  recording_graphics g(10, 10);
  tool::handle<fake_layout> t(new fake_layout());
  g.draw_text_layout(*t, {3.9f, -2.7f}, 0x80112233);
  EXPECT_EQ(t->measured, 1);
  EXPECT_EQ(t->color, 0x7F332211u);  // red, green, blue, 255 - alpha
  ASSERT_EQ(t->drawn.size(), 1u);
  EXPECT_EQ(t->drawn[0], gool::point(3, -2));

  t->color = 5;
  g.draw_text_layout_at(*t, {7, 8}, 0);  // colour 0 keeps the layout's own
  EXPECT_EQ(t->color, 5u);
  EXPECT_EQ(t->drawn.back(), gool::point(7, 8));

  t->attached = false;
  g.draw_text_layout(*t, {0, 0}, 0xFF000000);
  EXPECT_EQ(t->drawn.size(), 2u);
  EXPECT_EQ(t->measured, 2);
}

TEST(graphics_test, last_release_pops_layers_and_weak_handles_read_null) {
  std::vector<std::string> calls;
  struct watched : recording_graphics {
    std::vector<std::string>* out;
    explicit watched(std::vector<std::string>* o) : recording_graphics(10, 10), out(o) {}
    ~watched() override { *out = calls; }
  };
  auto* g = new watched(&calls);
  tool::handle<gool::graphics> h(g);
  tool::weak_handle<gool::graphics> w(h);
  g->push_layer({0, 0, 5, 5}, 255, nullptr);
  g->push_layer({1, 1, 4, 4}, 128, nullptr);
  g->take();
  int32_t serial = g->serial();
  h = nullptr;
  EXPECT_EQ(calls, (strings{"pop_layer", "pop_layer"}));
  EXPECT_EQ(w.ptr(), nullptr);
  recording_graphics later(1, 1);
  EXPECT_GT(later.serial(), serial);
}

}  // namespace
