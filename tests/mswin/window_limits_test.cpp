// The size limits and aspect ratio of an engine window: what a script may store as a track size
// (components below 1 leave it unset, large ones clamp) and what the getters answer.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/mswin/window_fixture.h"

namespace {

using namespace window_test;

TEST_F(engine_window, TrackSizesStoreOnlyUsableSizes) {
  struct row {
    point given;
    bool set;
    point read;
  };
  const int32_t inherit = mswin::track_inherit;
  const row rows[] = {
      {{200, 100}, true, {200, 100}},
      {{0, 100}, false, {}},                              // a zero component clears
      {{200, 0}, false, {}},
      {{-5, 100}, false, {}},                             // negative sizes are not sizes
      {{2000000000, 100}, true, {32767, 100}},            // clamped to what a window can be
      {{inherit, 300}, true, {0, 300}},                   // inherit reads as 0
      {{inherit, inherit}, true, {0, 0}},
      {{mswin::track_not_set, 100}, false, {}},
  };
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW);
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.given.x) + "x" + std::to_string(r.given.y));
    EXPECT_TRUE(w->set_min_track_size(r.given));
    EXPECT_TRUE(w->set_max_track_size(r.given));
    point min{-1, -1}, max{-1, -1};
    EXPECT_EQ(w->min_track_size(min), r.set);
    EXPECT_EQ(w->max_track_size(max), r.set);
    if (r.set) {
      EXPECT_EQ(min, r.read);
      EXPECT_EQ(max, r.read);
    }
  }
}

TEST_F(engine_window, AFreshWindowHasNoLimitsAndNoAspectRatio) {
  recording_window* w = make(html::WINDOW_TYPE_FRAME, pal::WS_OVERLAPPEDWINDOW);
  point size;
  EXPECT_FALSE(w->min_track_size(size));
  EXPECT_FALSE(w->max_track_size(size));
  EXPECT_TRUE(std::isinf(w->aspect_ratio()) && w->aspect_ratio() > 0);
  w->set_aspect_ratio(1.5);
  EXPECT_EQ(w->aspect_ratio(), 1.5);
}

}  // namespace
