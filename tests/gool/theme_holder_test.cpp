// The theme holder and the class-handle table: the kinds of gool::theme::instance as the native
// look comes and goes, the opening order of the 13 classes with "Listview" left for later, a
// failed opening, the metrics behind the "system-…" lengths, and the lock order under threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "gool/theme.h"
#include "gool/theme_classes.h"
#include "gool/theme_part_table.h"
#include "tests/gool/theme_fake_parts.h"

using namespace gool;
using gool_test::theme_fixture;

namespace {

const std::vector<std::string> thirteen = {"Button", "Edit", "Scrollbar", "Treeview", "Combobox", "Tab", "Spin",
                                           "Progress", "Trackbar", "Rebar", "Toolbar", "Header", "Tooltip"};

}  // namespace

TEST(ThemeHolder, KindsFollowTheNativeLook) {
  theme_fixture f;
  // Peeking first answers null and opens nothing.
  EXPECT_FALSE(theme::instance(theme_peek));
  EXPECT_TRUE(f.parts.opened.empty());

  tool::handle<theme> styled = theme::instance(theme_get);
  ASSERT_TRUE(styled);
  EXPECT_TRUE(styled->uses_visual_styles());
  EXPECT_EQ(theme::instance(theme_get).ptr(), styled.ptr());
  EXPECT_EQ(theme::instance(theme_peek).ptr(), styled.ptr());
  // Re-evaluated while the look holds: the same object.
  EXPECT_EQ(theme::instance(theme_reevaluate).ptr(), styled.ptr());
  // Another desktop theme with visual styles: a new object for the new look.
  f.parts.look = "other";
  tool::handle<theme> restyled = theme::instance(theme_reevaluate);
  EXPECT_TRUE(restyled->uses_visual_styles());
  EXPECT_NE(restyled.ptr(), styled.ptr());
  EXPECT_EQ(theme::instance(theme_reevaluate).ptr(), restyled.ptr());

  // The user switches to a classic look: the classes no longer open.
  f.parts.refused.insert("Button");
  tool::handle<theme> classic = theme::instance(theme_reevaluate);
  ASSERT_TRUE(classic);
  EXPECT_TRUE(classic->is_classic());
  EXPECT_NE(classic.ptr(), restyled.ptr());
  EXPECT_EQ(restyled->ref_count(), 1);  // the old object lives on for its holder
  EXPECT_TRUE(restyled->uses_visual_styles());
  EXPECT_TRUE(restyled->part_image(1));
  EXPECT_EQ(theme::instance(theme_reevaluate).ptr(), classic.ptr());  // still classic: kept

  // Back to visual styles.
  f.parts.refused.clear();
  tool::handle<theme> again = theme::instance(theme_reevaluate);
  EXPECT_TRUE(again->uses_visual_styles());
  EXPECT_NE(again.ptr(), styled.ptr());

  EXPECT_FALSE(theme::instance(theme_release));
  EXPECT_FALSE(theme::instance(theme_peek));
  EXPECT_FALSE(theme::instance(7));
  // Re-evaluating with no theme makes one.
  EXPECT_TRUE(theme::instance(theme_reevaluate));
}

TEST(ThemeHolder, WithoutANativeLookTheThemeIsClassic) {
  theme::instance(theme_release);
  close_theme_classes();  // the headless driver: nothing opens
  tool::handle<theme> t = theme::instance(theme_get);
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->is_classic());
  EXPECT_FALSE(theme_classes_open());
  theme::instance(theme_release);
}

TEST(ThemeClasses, ThirteenOpenInOrderAndListviewWaitsForItsFirstUse) {
  theme_fixture f;
  ASSERT_TRUE(open_theme_classes());
  EXPECT_EQ(f.parts.opened, thirteen);
  for (int i = 0; i < 13; ++i) EXPECT_TRUE(theme_class_handle(i)) << i;
  EXPECT_EQ(f.parts.opened.size(), 13u);  // reading the 13 opens nothing more
  ASSERT_TRUE(theme_class_handle(class_listview));
  EXPECT_EQ(f.parts.opened.back(), "Listview");
  EXPECT_EQ(f.parts.open_now, 14);
  EXPECT_FALSE(theme_class_handle(14));
  EXPECT_FALSE(theme_class_handle(-1));

  // Reopening closes all 14 first.
  f.parts.opened.clear();
  ASSERT_TRUE(refresh_theme_classes(true));
  EXPECT_EQ(f.parts.open_now, 13);
  EXPECT_EQ(f.parts.opened, thirteen);

  close_theme_classes();
  EXPECT_EQ(f.parts.open_now, 0);
  EXPECT_FALSE(theme_class_handle(0));
}

TEST(ThemeClasses, AFailedOpeningStopsAtTheFirstClassThatDoesNotOpen) {
  theme_fixture f;
  f.parts.refused.insert("Combobox");
  EXPECT_FALSE(open_theme_classes());
  EXPECT_FALSE(theme_classes_open());
  EXPECT_EQ(f.parts.opened, std::vector<std::string>(thirteen.begin(), thirteen.begin() + 5));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(theme_class_handle(i)) << i;
  for (int i = 4; i < 14; ++i) EXPECT_FALSE(theme_class_handle(i)) << i;  // Listview too: no native look
  EXPECT_FALSE(refresh_theme_classes(false));
}

TEST(ThemeHolder, MetricsOfBothThemes) {
  theme_fixture f;
  tool::handle<theme> styled = theme::instance(theme_get);
  ASSERT_TRUE(styled->uses_visual_styles());
  // The headless display names no theme sizes: a standard desktop's at 96 pixels per inch.
  EXPECT_EQ(styled->scrollbar_width(), 17);
  EXPECT_EQ(styled->scrollbar_height(), 17);
  EXPECT_EQ(styled->small_icon_width(), 2 * 2 + 16);
  EXPECT_EQ(styled->small_icon_height(), 2 * 2 + 16);
  EXPECT_EQ(styled->border_width(), 1);
  EXPECT_EQ(styled->border_3d_width(), 2);
  f.parts.refused.insert("Edit");
  tool::handle<theme> classic = theme::instance(theme_reevaluate);
  ASSERT_TRUE(classic->is_classic());
  EXPECT_EQ(classic->border_width(), 2);
  EXPECT_EQ(classic->border_3d_width(), 2);
  EXPECT_EQ(classic->scrollbar_width(), 17);
}

// One thread re-evaluates the theme (platform lock, then the handle lock) while another draws
// parts whose native look keeps being lost (handle lock, then a re-evaluation after leaving it):
// with the lock order kept both finish.
TEST(ThemeHolder, ReevaluationAndPartBitmapsRunSideBySide) {
  theme_fixture f;
  tool::handle<theme> styled = theme::instance(theme_get);
  std::atomic<bool> stop{false};
  std::thread flipper([&] {
    for (int i = 0; i < 200; ++i) {
      {
        tool::critical_section::lock guard(theme_lock());  // the driver is read under it
        if (i % 2)
          f.parts.refused.insert("Tab");
        else
          f.parts.refused.clear();
      }
      theme::instance(theme_reevaluate);
    }
    stop = true;
  });
  int rounds = 0;
  while (!stop || rounds < 50) {
    // The first theme's parts: their look is lost whenever the classes failed to open.
    if (tool::handle<image> part = styled->part_image(1 + rounds % theme_part_count)) part->to_bitmap(nullptr, {30, 20});
    theme::instance(theme_get)->part_image(1);
    ++rounds;
  }
  flipper.join();
  EXPECT_GE(rounds, 50);
}
