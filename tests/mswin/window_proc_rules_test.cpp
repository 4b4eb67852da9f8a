// The dispatcher's pure rules, each as a table of message parameters and the view arguments they
// give: activation, reported sizes, sizing edges, scroll requests, the fixed-size hit test, track
// sizes with the frame (script extremes included), gesture steps and gesture configurations.
#include <gtest/gtest.h>

#include <cmath>

#include "mswin/window_proc_rules.h"
#include "pal/window/messages.h"

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

TEST(window_proc_rules, ActivationCodeIsExact) {
  EXPECT_EQ(mswin::activation_code(0), 0);
  EXPECT_EQ(mswin::activation_code(1), 1);
  EXPECT_EQ(mswin::activation_code(2), 2);
  // A minimized window's activation carries the minimized flag in the high word.
  EXPECT_EQ(mswin::activation_code(0x10001), 0);
  EXPECT_EQ(mswin::activation_code(0x10002), 0);
  EXPECT_EQ(mswin::activation_code(3), 0);
}

TEST(window_proc_rules, SizeReport) {
  struct row {
    uintptr_t code;
    intptr_t lparam;
    point client;
    bool reported;
    point size;
  } rows[] = {
      {1, pal::make_long(300, 200), {50, 60}, true, {0, 0}},      // SIZE_MINIMIZED: (0, 0)
      {0, pal::make_long(300, 200), {50, 60}, true, {300, 200}},  // restored: lParam's size
      {2, pal::make_long(300, 200), {50, 60}, true, {300, 200}},  // maximized
      {0, pal::make_long(0, 200), {50, 60}, true, {50, 60}},      // a zero half: the client size
      {0, pal::make_long(300, 0), {50, 60}, true, {50, 60}},
      {0, 0, {0, 60}, false, {}},                                 // client size not positive
      {0, 0, {-5, 60}, false, {}},
      {3, pal::make_long(300, 200), {50, 60}, false, {}},         // SIZE_MAXSHOW
      {4, pal::make_long(300, 200), {50, 60}, false, {}},         // SIZE_MAXHIDE
      {0, pal::make_long(65535, 65535), {50, 60}, true, {65535, 65535}},  // halves are unsigned
  };
  for (const row& r : rows) {
    point out{-1, -1};
    EXPECT_EQ(mswin::size_report(r.code, r.lparam, r.client, out), r.reported) << r.code << " " << r.lparam;
    if (r.reported) {
      EXPECT_EQ(out, r.size) << r.code << " " << r.lparam;
    }
  }
}

TEST(window_proc_rules, SizingEdgeToKeypad) {
  const int keypad[] = {0, 4, 6, 8, 7, 9, 2, 1, 3, 0};
  for (uintptr_t edge = 0; edge < std::size(keypad); ++edge) EXPECT_EQ(mswin::sizing_position(edge), keypad[edge]) << edge;
  EXPECT_EQ(mswin::sizing_position(uintptr_t(-1)), 0);
}

TEST(window_proc_rules, ScrollRequests) {
  struct row {
    uint32_t request;
    bool raises;
    uint32_t code;
  } rows[] = {{0, true, 3}, {1, true, 2}, {2, true, 5}, {3, true, 4}, {4, false, 0},
              {5, true, 6}, {6, true, 0}, {7, true, 1}, {8, false, 0}, {0xFFFF, false, 0}};
  for (const row& r : rows) {
    uint32_t code = 99;
    EXPECT_EQ(mswin::scroll_code(r.request, code), r.raises) << r.request;
    if (r.raises) {
      EXPECT_EQ(code, r.code) << r.request;
    }
  }
}

TEST(window_proc_rules, FixedSizeWindowHasNoSizingBorders) {
  for (intptr_t code = -2; code <= 20; ++code) {
    EXPECT_EQ(mswin::fixed_size_hit_test(code, true), code);
    intptr_t fixed = code >= 10 && code <= 17 ? 18 : code;
    EXPECT_EQ(mswin::fixed_size_hit_test(code, false), fixed) << code;
  }
}

TEST(window_proc_rules, TrackSizeWithFrame) {
  const rect frame{8, 31, 8, 8};
  struct row {
    point size;
    bool set;
    point window;
  } rows[] = {
      {{200, 100}, true, {216, 139}},
      {{1, 1}, true, {17, 40}},
      {{int32_t(0x80000000u), int32_t(0x80000000u)}, false, {}},  // not set
      {{0, 100}, true, {16, 139}},                                 // an inherited width: the frame alone
      {{200, -5}, false, {}},                                      // a script's negative size
      {{2000000000, 2000000000}, true, {32783, 32806}},            // clamped, then the frame added
      {{32767, 100}, true, {32783, 139}},
      {{2147483647, 2147483647}, true, {32783, 32806}},
  };
  for (const row& r : rows) {
    point out{-1, -1};
    EXPECT_EQ(mswin::track_size_with_frame(r.size, frame, out), r.set) << r.size.x << "," << r.size.y;
    if (r.set) {
      EXPECT_EQ(out, r.window) << r.size.x << "," << r.size.y;
    }
  }
  point out;
  ASSERT_TRUE(mswin::track_size_with_frame({100, 100}, {0, 0, 0, 0}, out));
  EXPECT_EQ(out, (point{100, 100}));
}

TEST(window_proc_rules, GestureSteps) {
  struct row {
    uint32_t id;
    uint64_t arguments;
    bool told;
    uint32_t code;
    double value;
  } rows[] = {
      {mswin::GID_BEGIN, 77, true, 1, 0},
      {mswin::GID_END, 77, false, 0, 0},
      {mswin::GID_ZOOM, 0xFFFFFFFF00000096ull, true, 2, 150},  // low 32 bits, unsigned
      {mswin::GID_ZOOM, 0xFFFFFFFFull, true, 2, 4294967295.0},
      {mswin::GID_PAN, 0x0000000100000002ull, true, 3, 4294967298.0},
      {mswin::GID_TWOFINGERTAP, 9, true, 6, 0},
      {mswin::GID_PRESSANDTAP, 9, true, 5, 0},
      {0, 0, false, 0, 0},
      {8, 0, false, 0, 0},
  };
  for (const row& r : rows) {
    mswin::gesture_step s;
    EXPECT_EQ(mswin::gesture_step_of(r.id, r.arguments, s), r.told) << r.id;
    if (!r.told) continue;
    EXPECT_EQ(s.code, r.code) << r.id;
    EXPECT_DOUBLE_EQ(s.value, r.value) << r.id;
  }
  // Rotation: (angle + 2π) / 4π in 16 bits; a quarter turn and no turn.
  mswin::gesture_step s;
  ASSERT_TRUE(mswin::gesture_step_of(mswin::GID_ROTATE, uint64_t(std::lround((M_PI / 2 + 2 * M_PI) / (4 * M_PI) * 65535)), s));
  EXPECT_EQ(s.code, 4u);
  EXPECT_NEAR(s.value, M_PI / 2, 1e-3);
  ASSERT_TRUE(mswin::gesture_step_of(mswin::GID_ROTATE, 32768, s));
  EXPECT_NEAR(s.value, 0, 1e-3);
  ASSERT_TRUE(mswin::gesture_step_of(mswin::GID_ROTATE, 0, s));
  EXPECT_NEAR(s.value, -2 * M_PI, 1e-6);
}

TEST(window_proc_rules, GestureConfigurations) {
  using list = std::vector<mswin::gesture_config>;
  EXPECT_EQ(mswin::gesture_configs(0), list{});
  EXPECT_EQ(mswin::gesture_configs(0x3F | 0x4000 | 0x8000),
            (list{{3, 1, 0}, {5, 1, 0}, {4, 0x1E, 0}, {7, 1, 0}, {6, 1, 0}}));
  // Vertical pan alone: horizontal, gutter and inertia blocked; the all-pan bit never wanted.
  EXPECT_EQ(mswin::gesture_configs(0x4), (list{{4, 0x2, 0x1C}}));
  EXPECT_EQ(mswin::gesture_configs(0x8 | 0x8000), (list{{4, 0x14, 0xA}}));
  // Gutter and inertia without a pan direction configure no pan.
  EXPECT_EQ(mswin::gesture_configs(0x4000 | 0x8000 | 0x20), (list{{6, 1, 0}}));
}

}  // namespace
