// Path images: one path per application and box, the natural size, and the fit into the
// destination.
#include "gool/path_image.h"

#include <gtest/gtest.h>

#include <optional>

#include "gool/application.h"
#include "gool/vector_image.h"
#include "tests/gool/recording_graphics.h"

namespace {

using gool::pointf;

class path_app : public gool::application {
 public:
  int made = 0;
  tool::handle<gool::path> create_path() override {
    ++made;
    return new gool_test::recording_path();
  }
};

path_app* the_app = nullptr;
gool::application* test_default() { return the_app; }

// Lines of a set width, and no fill.
class width_style : public gool::vector_style {
 public:
  explicit width_style(float w) : width(w) {}
  std::optional<gool::argb> stroke_color() const override { return 0xFF000000u; }
  gool::argb foreground_color() const override { return 0xFF000000u; }
  std::optional<gool::argb> fill_color() const override { return std::nullopt; }
  std::optional<float> stroke_width(pointf) const override { return width; }
  std::optional<int> line_cap() const override { return std::nullopt; }
  std::optional<int> line_join() const override { return std::nullopt; }
  std::optional<float> miter_limit() const override { return std::nullopt; }
  float width;
};

// Keeps the transform in force when the path is drawn.
class capturing_graphics : public gool_test::recording_graphics {
 public:
  gool::affine at_draw;
  int draws = 0;
  capturing_graphics() : recording_graphics(200, 100) {}
  void draw_path(gool::path* p, bool s, bool f) override {
    at_draw = transform();
    ++draws;
    recording_graphics::draw_path(p, s, f);
  }
};

class path_image_test : public ::testing::Test {
 protected:
  void SetUp() override {
    app = new path_app();
    the_app = app;
    gool::path_image::default_application = test_default;
  }
  void TearDown() override { the_app = nullptr; }
  tool::handle<path_app> app;
};

TEST_F(path_image_test, box_relative_paths_are_rebuilt_per_box) {
  tool::handle<gool::path_image> img = new gool::path_image(tool::chars("M0,0 L50%,100%"));
  EXPECT_EQ(img->size(), (gool::point{10, 10}));
  EXPECT_TRUE(img->relative);
  gool::path* p = img->path_for(nullptr, {200, 100});
  ASSERT_TRUE(p);
  EXPECT_EQ(static_cast<gool_test::recording_path*>(p)->ops.back(), "line 100,100");
  EXPECT_EQ(img->path_for(nullptr, {200, 100}), p);  // same box: kept
  EXPECT_EQ(app->made, 2);
  img->path_for(nullptr, {40, 20});
  EXPECT_EQ(app->made, 3);
  img->drop_caches();
  EXPECT_FALSE(img->built);
  EXPECT_FALSE(img->built_for);

  // Absolute paths keep their path whatever the box; their size is their bounds.
  tool::handle<gool::path_image> abs = new gool::path_image(tool::chars("M0 0 L 10 0 L 10 5 Z"));
  EXPECT_EQ(abs->size(), (gool::point{10, 5}));
  gool::path* q = abs->path_for(nullptr, {7, 7});
  EXPECT_EQ(abs->path_for(nullptr, {9, 9}), q);
}

TEST_F(path_image_test, drawing_fits_bounds_and_half_a_stroke_into_the_destination) {
  tool::handle<gool::path_image> img = new gool::path_image(tool::chars("M0 0 L 10 0 L 10 5 Z"));
  struct {
    float width;
    gool::affine expected;
  } cases[] = {
      // Bounds 0-9 by 0-4, no stroke: scaled by 10 and moved to the destination.
      {0, {10, 0, 0, 10, 5, 7}},
      // A stroke of 2 device pixels is 0.2 path units: (10 + 0.2) maps onto 100.
      {2, {100 / 10.2f, 0, 0, 50 / 5.2f, 5 + 0.1f * 100 / 10.2f, 7 + 0.1f * 50 / 5.2f}},
  };
  for (const auto& c : cases) {
    tool::handle<capturing_graphics> g = new capturing_graphics();
    img->draw_styled(*g, gool::rectf(5, 7, 104, 56), 255, width_style(c.width));
    ASSERT_EQ(g->draws, 1);
    EXPECT_NEAR(g->at_draw.m11, c.expected.m11, 1e-4) << c.width;
    EXPECT_NEAR(g->at_draw.m22, c.expected.m22, 1e-4) << c.width;
    EXPECT_NEAR(g->at_draw.dx, c.expected.dx, 1e-4) << c.width;
    EXPECT_NEAR(g->at_draw.dy, c.expected.dy, 1e-4) << c.width;
    EXPECT_TRUE(g->transform().is_identity());  // restored
  }
  // An empty destination draws nothing.
  tool::handle<capturing_graphics> g = new capturing_graphics();
  img->draw_styled(*g, gool::rectf(5, 7, 4, 56), 255, width_style(0));
  EXPECT_EQ(g->draws, 0);
}

}  // namespace
