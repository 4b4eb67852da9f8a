// The paint scope guards over a surface: clip guards nested and collecting pending outlines,
// ClearType switching, antialiasing, state and path layers undone on every way out, and vector
// images styled by the element the surface paints.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gool/clip_guard.h"
#include "gool/layer.h"
#include "gool/stock_image.h"
#include "gool/vector_image.h"
#include "tests/gool/recording_graphics.h"

namespace {

using gool::rect;
using gool_test::recording_graphics;
using strings = std::vector<std::string>;

TEST(paint_guards, nested_clip_guards_restore_in_reverse_and_count_in_the_innermost_pushed) {
  recording_graphics g(100, 100);
  {
    gool::clip_guard outer(g, {10, 10, 80, 80}, true, 1);
    g.add_pending_outline();
    {
      gool::clip_guard inner(g, {30, 0, 60, 50}, true, 1);
      EXPECT_EQ(g.clip_box(), rect(30, 10, 60, 50));
      g.add_pending_outline();
      g.add_pending_outline();
      {
        // Not pushed: not linked, so the count goes to the guard around it.
        gool::clip_guard unpushed(g, {0, 0, 5, 5}, false, 1);
        EXPECT_EQ(g.clip_box(), rect(30, 10, 60, 50));
        g.add_pending_outline();
        EXPECT_EQ(unpushed.pending_outlines, 0u);
        EXPECT_EQ(g.top_clip_record(), &inner);
      }
      EXPECT_EQ(inner.pending_outlines, 3u);
      EXPECT_EQ(g.clip_box(), rect(30, 10, 60, 50));
    }
    EXPECT_EQ(g.clip_box(), rect(10, 10, 80, 80));
    EXPECT_EQ(outer.pending_outlines, 1u);
    EXPECT_EQ(g.pending_outlines, 0u);
  }
  EXPECT_EQ(g.clip_box(), rect(0, 0, 99, 99));
  // With no guard pushed the surface counts.
  g.add_pending_outline();
  EXPECT_EQ(g.pending_outlines, 1u);
  g.pending_outlines = UINT32_MAX;
  g.add_pending_outline();
  EXPECT_EQ(g.pending_outlines, UINT32_MAX);
}

TEST(paint_guards, an_unpushed_guard_switches_cleartype_only_for_an_opaque_background) {
  const struct {
    int text_rendering;
    bool switched;
  } cases[] = {{0, true}, {-1, true}, {1, false}, {255, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text_rendering);
    recording_graphics g(50, 50, true);  // a transparent surface renders no ClearType by default
    ASSERT_FALSE(g.is_cleartype());
    {
      gool::clip_guard guard(g, {5, 5, 10, 10}, false, c.text_rendering);
      EXPECT_EQ(g.clip_box(), rect(0, 0, 49, 49));
      EXPECT_EQ(g.top_clip_record(), nullptr);
      EXPECT_EQ(g.is_cleartype(), c.switched);
    }
    EXPECT_FALSE(g.is_cleartype());
  }
}

// Leaves early from inside every guard; the guards must still undo their changes.
int guarded_early_return(recording_graphics& g, tool::handle<gool::path> shape, bool leave) {
  gool::antialiasing_guard aa(g, false);
  gool::state_guard state(g);
  g.set_line_cap(2);
  tool::handle<gool::layer> path_layer(new gool::layer(g, shape, 128));
  tool::handle<gool::layer> box_layer(new gool::layer(g, rect(0, 0, 9, 9), 200));
  if (leave) return 1;
  g.set_line_cap(1);
  return 0;
}

TEST(paint_guards, antialiasing_state_and_layers_are_undone_on_early_return) {
  for (bool leave : {true, false}) {
    // Heap-made: the antialiasing guard and the layers hold counted references to the surface.
    tool::handle<recording_graphics> g(new recording_graphics(20, 20));
    tool::handle<gool::path> shape = g->create_path();
    g->save();  // an outer state the guard must not pop
    guarded_early_return(*g, shape, leave);
    EXPECT_TRUE(g->antialias);
    EXPECT_EQ(g->saved.size(), 1u);
    EXPECT_EQ(g->st.cap, 0);
    EXPECT_EQ(g->layers, 0);
    strings layers;
    for (const std::string& c : g->calls)
      if (c.find("layer") != std::string::npos) layers.push_back(c);
    EXPECT_EQ(layers, (strings{"push_path_layer 128", "push_layer 0 0 9 9 200", "pop_layer", "pop_layer"}));
  }
  // The guard puts back what the surface answered, not a fixed mode.
  tool::handle<recording_graphics> g(new recording_graphics(5, 5));
  g->antialias = false;
  {
    gool::antialiasing_guard aa(*g, true);
    EXPECT_TRUE(g->antialias);
  }
  EXPECT_FALSE(g->antialias);
}

struct red_style : gool::vector_style {
  std::optional<gool::argb> stroke_color() const override { return 0xFFFF0000u; }
  gool::argb foreground_color() const override { return 0xFF00FF00u; }
  std::optional<gool::argb> fill_color() const override { return std::nullopt; }
  std::optional<float> stroke_width(gool::pointf) const override { return std::nullopt; }
  std::optional<int> line_cap() const override { return std::nullopt; }
  std::optional<int> line_join() const override { return std::nullopt; }
  std::optional<float> miter_limit() const override { return std::nullopt; }
};

TEST(paint_guards, stock_images_take_the_style_the_surface_carries) {
  gool::stock_image* arrow = gool::stock_image::get("arrow-right");
  ASSERT_TRUE(arrow);
  auto first_colour = [](const strings& calls) {
    for (const std::string& c : calls)
      if (c.rfind("fill_color", 0) == 0) return c;
    return std::string("none");
  };
  recording_graphics plain(20, 20);
  arrow->draw_pixels(plain, {0, 0, 9, 9}, {0, 0, 6, 6}, 255);
  EXPECT_EQ(first_colour(plain.calls), "fill_color ff000000");

  recording_graphics styled(20, 20);
  red_style style;
  styled.painted_style = &style;
  arrow->draw_pixels(styled, {0, 0, 9, 9}, {0, 0, 6, 6}, 255);
  EXPECT_EQ(first_colour(styled.calls), "fill_color ffff0000");
}

}  // namespace
