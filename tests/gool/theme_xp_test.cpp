// The visual-styles theme over a fake theme-part driver: natural sizes and their clamps, alpha
// flags, parts that expand rendered once at their natural size and drawn in nine parts, the ring
// of 4 bitmaps, a lost native look, and the scroll-bar pieces with their gripper.
#include <gtest/gtest.h>

#include "gool/expansion.h"
#include "gool/theme_part_table.h"
#include "gool/theme_xp.h"
#include "tests/gool/recording_graphics.h"
#include "tests/gool/theme_fake_parts.h"

using namespace gool;
using gool_test::fake_theme_parts;
using gool_test::theme_fixture;

namespace {

// Records the nine-part calls with their parameters.
class expanding_surface : public gool_test::recording_graphics {
 public:
  using recording_graphics::recording_graphics;
  struct expanded {
    image* img;
    rect area;
    expansion_params params;
    rect source;
  };
  std::vector<expanded> nine;
  void draw_image_expanded(image* img, rect r, const expansion_params& p, rect source) override {
    nine.push_back({img, r, p, source});
    recording_graphics::draw_image_expanded(img, r, p, source);
  }
};

theme_image_XP& part_named(theme_XP& t, const char* name) {
  tool::handle<image> img = t.part_image(theme_part_number(tool::chars(name)));
  return *static_cast<theme_image_XP*>(img.ptr());
}

}  // namespace

TEST(ThemeXP, NaturalSizesAndTheirClamps) {
  theme_fixture f;
  f.parts.sizes[{"Tooltip", 1}] = {100, 3};
  f.parts.sizes[{"Button", 2}] = {13, 13};
  tool::handle<theme_XP> t = new theme_XP();
  struct c {
    const char* name;
    int w, h;
  } cases[] = {
      {"radio-normal", 13, 13},             // direction 0: the driver's size
      {"button-normal", 64, 16},            // horizontal: width ≥ 64, both ≥ 16
      {"v-scrollbar-thumb-normal", 20, 64},  // vertical
      {"edit-normal", 64, 64},              // both
      {"tooltip-standard", 64, 16},         // stretch all: at most 64, then at least 16
      {"h-progress-back", 64, 16},          // 14 × 14 from no driver, then the clamps
      {"v-progress-back", 16, 64},
      {"h-progress-chunk", 8, 16},
      {"v-progress-chunk", 16, 8},
  };
  for (const c& k : cases) EXPECT_EQ(part_named(*t, k.name).size(), (geom::point_t<int>{k.w, k.h})) << k.name;
}

TEST(ThemeXP, AlphaFromTheDriverExceptTrackbarsRebarsAndToolbars) {
  theme_fixture f;
  f.parts.transparent.insert("Button");
  tool::handle<theme_XP> t = new theme_XP();
  EXPECT_TRUE(part_named(*t, "check-normal").has_alpha());
  EXPECT_FALSE(part_named(*t, "edit-normal").has_alpha());
  for (const char* always : {"h-trackbar-back", "rebar-band", "toolbar-h-splitter"})
    EXPECT_TRUE(part_named(*t, always).has_alpha()) << always;
  // Opaque parts come out with every alpha byte 255.
  tool::handle<bitmap> b = part_named(*t, "radio-normal").to_bitmap(nullptr, {5, 5});
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->has_alpha());
  tool::handle<bitmap> e = part_named(*t, "edit-normal").to_bitmap(nullptr, {5, 5});
  ASSERT_TRUE(e);
  EXPECT_FALSE(e->has_alpha());
  EXPECT_EQ(e->pixels()[0] >> 24, 255u);
}

TEST(ThemeXP, APushButtonRendersOnceAtItsNaturalSizeAndDrawsInNineParts) {
  theme_fixture f;
  tool::handle<theme_XP> t = new theme_XP();
  theme_image_XP& button = part_named(*t, "button-normal");
  expanding_surface g(220, 40);
  button.draw_pixels(g, rect({5, 5}, {200, 30}), rect({0, 0}, button.size()), 255);
  button.draw_pixels(g, rect({0, 0}, {120, 35}), rect({0, 0}, button.size()), 255);
  EXPECT_EQ(button.renders(), 1);
  EXPECT_EQ(button.cached_sizes(), (std::vector<geom::point_t<int>>{{64, 16}}));
  ASSERT_EQ(g.nine.size(), 2u);
  const auto& first = g.nine[0];
  EXPECT_EQ(first.area, rect({5, 5}, {200, 30}));
  EXPECT_EQ(first.source, rect(0, 0, 63, 15));
  EXPECT_EQ(first.params.left, 4);
  EXPECT_EQ(first.params.top, 4);
  EXPECT_EQ(first.params.right, 4);
  EXPECT_EQ(first.params.bottom, 4);
  EXPECT_EQ(first.params.top_bottom_mode, 1);  // tiled
  EXPECT_EQ(first.params.left_right_mode, 2);  // stretched
  EXPECT_EQ(first.params.center_mode, 2);
  // The bitmap is the driver's picture, and it fills the destination.
  EXPECT_EQ(g.pixel(100, 20), fake_theme_parts::color_of("Button", 1, 1));
  EXPECT_EQ(g.pixel(4, 4) >> 24, 255u);  // drawn by the second call at (0, 0)
}

TEST(ThemeXP, TheRingKeepsTheFourMostRecentSizes) {
  theme_fixture f;
  tool::handle<theme_XP> t = new theme_XP();
  theme_image_XP& radio = part_named(*t, "radio-checked-hover");
  for (int w : {10, 11, 12, 13, 14}) ASSERT_TRUE(radio.to_bitmap(nullptr, {w, 7}));
  EXPECT_EQ(radio.cached_sizes(), (std::vector<geom::point_t<int>>{{14, 7}, {13, 7}, {12, 7}, {11, 7}}));
  EXPECT_EQ(radio.renders(), 5);
  tool::handle<bitmap> again = radio.to_bitmap(nullptr, {12, 7});
  EXPECT_EQ(radio.renders(), 5);  // a hit
  EXPECT_EQ(again->size(), (geom::point_t<int>{12, 7}));
  radio.to_bitmap(nullptr, {10, 7});  // the oldest went: rendered again, replacing 11 × 7
  EXPECT_EQ(radio.renders(), 6);
  EXPECT_EQ(radio.cached_sizes(), (std::vector<geom::point_t<int>>{{10, 7}, {14, 7}, {13, 7}, {12, 7}}));
  radio.drop_caches();
  EXPECT_TRUE(radio.cached_sizes().empty());
}

TEST(ThemeXP, AFlatToolbarButtonHasNoBitmapAndAFailedOneEmptiesTheRingNextTime) {
  theme_fixture f;
  tool::handle<theme_XP> t = new theme_XP();
  theme_image_XP& flat = part_named(*t, "toolbar-button-normal");
  EXPECT_FALSE(flat.to_bitmap(nullptr, {30, 20}));
  EXPECT_EQ(flat.cached_sizes().size(), 1u);  // the empty entry
  EXPECT_FALSE(flat.to_bitmap(nullptr, {30, 20}));
  EXPECT_TRUE(flat.cached_sizes().empty());
  EXPECT_EQ(f.parts.draws, 0);
}

TEST(ThemeXP, ALostNativeLookGivesNoBitmapAndReevaluatesTheTheme) {
  theme_fixture f;
  tool::handle<theme> styled = theme::instance(theme_get);
  ASSERT_TRUE(styled->uses_visual_styles());
  f.parts.refused.insert("Header");
  EXPECT_FALSE(open_theme_classes());  // the look went without a theme change reaching us
  tool::handle<image> part = styled->part_image(theme_part_number("button-normal"));
  EXPECT_FALSE(part->to_bitmap(nullptr, {64, 16}));
  tool::handle<theme> now = theme::instance(theme_peek);
  ASSERT_TRUE(now);
  EXPECT_TRUE(now->is_classic());
}

TEST(ThemeXP, ThemeImagesFollowTheCurrentTheme) {
  theme_fixture f;
  tool::handle<image> img = theme::current_image_by_name("check-checked-normal");
  EXPECT_EQ(img->size(), (geom::point_t<int>{20, 10}));  // the driver's size
  f.parts.refused.insert("Button");
  theme::instance(theme_reevaluate);
  EXPECT_EQ(img->size(), (geom::point_t<int>{15, 15}));  // the classic menu check mark
}

TEST(ThemeXP, ScrollBarPiecesAndTheGripperOnlyWhereTwiceItFits) {
  theme_fixture f;
  f.parts.sizes[{"Scrollbar", 8}] = {10, 6};  // the horizontal gripper
  tool::handle<theme_XP> t = new theme_XP();
  auto renders_of = [](const gool_test::recording_graphics& g) {
    int n = 0;
    for (const std::string& c : g.calls) n += c.rfind("render_image", 0) == 0;
    return n;
  };
  gool_test::recording_graphics g20(40, 20), g21(40, 20);
  t->draw_h_scrollbar_part(g20, piece_thumb, 2, rect({0, 2}, {20, 16}));
  t->draw_h_scrollbar_part(g21, piece_thumb, 2, rect({0, 2}, {21, 16}));
  // The thumb expands (nine render calls); the gripper adds one more at 21 pixels only.
  EXPECT_EQ(renders_of(g21), renders_of(g20) + 1);
  EXPECT_EQ(g21.calls.back(), "render_image 5 7 14 12 from 0 0 9 5 255");  // centred, natural size
  EXPECT_EQ(g21.pixel(10, 10), fake_theme_parts::color_of("Scrollbar", 8, 2));  // the hover gripper
  EXPECT_EQ(g20.pixel(10, 10), fake_theme_parts::color_of("Scrollbar", 2, 2));

  gool_test::recording_graphics g(30, 30);
  t->draw_v_scrollbar_part(g, piece_corner, 1, rect(0, 0, 9, 9));
  EXPECT_EQ(g.pixel(5, 5), theme_system_color(15));
  t->draw_v_scrollbar_part(g, piece_page_plus, 9, rect(10, 0, 19, 9));  // states clamp to 4
  EXPECT_EQ(g.pixel(15, 5), fake_theme_parts::color_of("Scrollbar", 7, 4));
  t->draw_h_scrollbar_part(g, piece_corner, 1, rect(20, 0, 29, 9));  // no corner horizontally
  t->draw_h_scrollbar_part(g, piece_minus, 1, rect(5, 5, 4, 4));     // empty
  EXPECT_EQ(g.pixel(25, 5), 0u);
}
