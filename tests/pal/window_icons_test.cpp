// Window icons with the headless driver: a window's own icons, its class's icons shown while it
// has none, and what WM_GETICON answers (the window's own only).
#include "pal/window/icons.h"
#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

pixel_image square(int side, uint32_t colour) {
  pixel_image p;
  p.width = p.height = side;
  p.pixels.assign(size_t(side) * size_t(side), colour);
  return p;
}

class icons : public window_test {
 protected:
  void TearDown() override {
    set_class_icon(recording_class, ICON_SMALL, nullptr);
    set_class_icon(recording_class, ICON_BIG, nullptr);
    window_test::TearDown();
  }
};

TEST_F(icons, ClassIconsShowUntilTheWindowSetsItsOwn) {
  const pixel_image big = square(4, 0xFF0000FF), small = square(2, 0xFF00FF00), own = square(3, 0xFFFF0000);
  ASSERT_TRUE(set_class_icon(recording_class, ICON_BIG, &big));
  ASSERT_TRUE(set_class_icon(recording_class, ICON_SMALL, &small));
  window_handle w = make();
  pixel_image got;
  ASSERT_TRUE(shown_icon(w, ICON_BIG, got));
  EXPECT_EQ(got.width, 4);
  ASSERT_TRUE(shown_icon(w, ICON_SMALL, got));
  EXPECT_EQ(got.width, 2);
  EXPECT_FALSE(window_icon(w, ICON_BIG, got));  // the class's icon is not the window's

  send_message(w, WM_SETICON, ICON_BIG, reinterpret_cast<intptr_t>(&own));
  ASSERT_TRUE(shown_icon(w, ICON_BIG, got));
  EXPECT_EQ(got.width, 3);
  ASSERT_TRUE(shown_icon(w, ICON_SMALL, got));
  EXPECT_EQ(got.width, 2);
  // Clearing the window's own icon shows the class's again.
  send_message(w, WM_SETICON, ICON_BIG, 0);
  ASSERT_TRUE(shown_icon(w, ICON_BIG, got));
  EXPECT_EQ(got.width, 4);
}

TEST_F(icons, RefusedClassIcons) {
  pixel_image broken = square(2, 0);
  broken.pixels.pop_back();
  EXPECT_FALSE(set_class_icon(recording_class, ICON_BIG, &broken));
  const pixel_image fine = square(2, 0);
  EXPECT_FALSE(set_class_icon(u"no-such-class", ICON_BIG, &fine));
  EXPECT_FALSE(set_class_icon(recording_class, 7, &fine));
  pixel_image got;
  EXPECT_FALSE(shown_icon(make(), ICON_BIG, got));
  EXPECT_FALSE(shown_icon(0, ICON_BIG, got));
}

}  // namespace
}  // namespace pal::testing
