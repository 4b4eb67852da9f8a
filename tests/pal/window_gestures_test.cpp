// Touch gestures of the headless driver: injected contact frames of a touch screen become
// WM_GESTURENOTIFY and WM_GESTURE by the configuration the window sets; the configuration's
// checks, the handles' lifetime and the rotate argument's encoding.
#include <numbers>

#include "pal/window/input.h"
#include "pal/window/window_geometry.h"
#include "tests/pal/gesture_sequences.h"
#include "tests/pal/window_fixture.h"

namespace pal::testing {
namespace {

constexpr double pi = std::numbers::pi;

class gestures : public window_test {
 protected:
  void SetUp() override {
    window_test::SetUp();
    reset_input_state();
    log = {};
    hook = [this](window_handle w, uint32_t code, uintptr_t wp, intptr_t lp, intptr_t&) {
      return log.handle(w, code, wp, lp);
    };
    window = make(40, 30, 300, 200);
    // Fingers as the drivers report them: every change hands the fingers still down.
    feed.down = [this](int id, int x, int y, uint32_t t) {
      fingers.push_back({id, x, y});
      frame(t);
    };
    feed.move = [this](int id, int x, int y, uint32_t t) {
      for (auto& f : fingers)
        if (f.id == id) f.x = x, f.y = y;
      frame(t);
    };
    feed.up = [this](int id, int, int, uint32_t t) {
      std::erase_if(fingers, [&](const touch_point& p) { return p.id == id; });
      frame(t);
    };
  }
  void TearDown() override {
    reset_input_state();
    window_test::TearDown();
  }
  void frame(uint32_t t) {
    touch_event e;
    e.window = window;
    e.contacts = fingers;
    e.time = t;
    e.device = input_device_touch;
    translate_touch(e);
  }
  void pump() {
    message m;
    while (peek_message(m, 0, 0, 0, PM_REMOVE)) dispatch_message(m);
  }
  void want(std::vector<gesture_config> configs) { log.configure = std::move(configs); }
  // A client point on the screen.
  std::pair<int, int> screen(int x, int y) {
    client_to_screen(window, x, y);
    return {x, y};
  }

  window_handle window = 0;
  gesture_log log;
  finger_feed feed;
  std::vector<touch_point> fingers;
};

TEST_F(gestures, SpreadingGivesZoomFromTheStartingToTheFinalDistance) {
  want({{GID_ZOOM, GC_ZOOM, 0}});
  spread_100_to_200(feed, 1000);
  pump();
  ASSERT_EQ(log.notifications.size(), 1u);
  EXPECT_EQ(log.notifications[0].target, window);
  EXPECT_EQ(std::make_pair(log.notifications[0].x, log.notifications[0].y), screen(100, 100));
  const auto ids = log.ids();
  ASSERT_GE(ids.size(), 4u);
  EXPECT_EQ(ids.front(), GID_BEGIN);
  EXPECT_EQ(ids.back(), GID_END);
  const auto zoom = log.of(GID_ZOOM);
  ASSERT_EQ(zoom.size(), ids.size() - 2);  // nothing but zoom between the two
  EXPECT_EQ(zoom.front().flags, GF_BEGIN);
  EXPECT_EQ(zoom.front().arguments, 100u);
  EXPECT_EQ(zoom.back().flags, GF_END);
  EXPECT_EQ(zoom.back().arguments, 200u);
  for (size_t i = 1; i < zoom.size(); ++i) {
    EXPECT_GE(zoom[i].arguments, zoom[i - 1].arguments);
    if (i + 1 < zoom.size()) {
      EXPECT_EQ(zoom[i].flags, 0u);
    }
  }
  // The centre of the contacts, on the screen.
  EXPECT_EQ(std::make_pair(zoom.front().x, zoom.front().y), screen(150, 100));
  EXPECT_EQ(std::make_pair(zoom.back().x, zoom.back().y), screen(150, 100));
  for (bool r : log.read) EXPECT_TRUE(r);
}

TEST_F(gestures, AQuarterTurnRotatesByAboutHalfPi) {
  want({{GID_ROTATE, GC_ROTATE, 0}});
  quarter_turn(feed, 1000);
  pump();
  const auto rotate = log.of(GID_ROTATE);
  ASSERT_GE(rotate.size(), 3u);
  EXPECT_EQ(log.ids().front(), GID_BEGIN);
  EXPECT_EQ(log.ids().back(), GID_END);
  EXPECT_EQ(rotate.front().flags, GF_BEGIN);
  EXPECT_NEAR(rotate_argument_to_angle(rotate.front().arguments), 0, 0.001);
  EXPECT_EQ(rotate.back().flags, GF_END);
  EXPECT_NEAR(rotate_argument_to_angle(rotate.back().arguments), pi / 2, 0.01);
  // Neither zoom nor pan was configured.
  EXPECT_TRUE(log.of(GID_ZOOM).empty());
  EXPECT_TRUE(log.of(GID_PAN).empty());
}

TEST_F(gestures, TurningTheOtherWayIsNegative) {
  want({{GID_ROTATE, GC_ROTATE, 0}});
  // The quarter turn mirrored top to bottom is clockwise.
  finger_feed mirrored = feed;
  mirrored.down = [&](int id, int x, int y, uint32_t t) { feed.down(id, x, 200 - y, t); };
  mirrored.move = [&](int id, int x, int y, uint32_t t) { feed.move(id, x, 200 - y, t); };
  mirrored.up = [&](int id, int x, int y, uint32_t t) { feed.up(id, x, 200 - y, t); };
  quarter_turn(mirrored, 1000);
  pump();
  const auto rotate = log.of(GID_ROTATE);
  ASSERT_FALSE(rotate.empty());
  EXPECT_NEAR(rotate_argument_to_angle(rotate.back().arguments), -pi / 2, 0.01);
}

TEST_F(gestures, WantingNoGesturesConfiguresNone) {
  spread_100_to_200(feed, 1000);
  quarter_turn(feed, 2000);
  pump();
  EXPECT_EQ(log.notifications.size(), 2u);  // one per contact sequence
  EXPECT_TRUE(gesture_configuration(window).empty());
  EXPECT_TRUE(log.steps.empty());
  EXPECT_TRUE(log.read.empty());
}

TEST_F(gestures, EachSequenceStartsUnconfigured) {
  // Configured before the fingers land: the notification's answer is what counts.
  const gesture_config zoom{GID_ZOOM, GC_ZOOM, 0};
  ASSERT_TRUE(set_gesture_config(window, 0, 1, &zoom, sizeof zoom));
  spread_100_to_200(feed, 1000);
  pump();
  EXPECT_TRUE(log.steps.empty());
}

TEST_F(gestures, BlockedAndAllGestures) {
  // Id 0 wants every gesture, the entry after it blocks zoom again.
  want({{0, GC_ALLGESTURES, 0}, {GID_ZOOM, 0, GC_ZOOM}});
  spread_100_to_200(feed, 1000);
  pump();
  EXPECT_TRUE(log.of(GID_ZOOM).empty());
  log.steps.clear();
  want({{0, GC_ALLGESTURES, 0}});
  spread_100_to_200(feed, 2000);
  pump();
  EXPECT_FALSE(log.of(GID_ZOOM).empty());
}

// Two fingers moving down together pan; with the vertical pan alone wanted the location keeps its
// horizontal place, and a sideways drag starts no pan.
TEST_F(gestures, TwoFingerPanFollowsTheWantedAxis) {
  want({{GID_PAN, GC_PAN_WITH_SINGLE_FINGER_VERTICALLY,
         GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY | GC_PAN_WITH_GUTTER | GC_PAN_WITH_INERTIA}});
  uint32_t t = 1000;
  feed.down(1, 100, 50, t);
  feed.down(2, 160, 50, t += 5);
  for (int s = 1; s <= 4; ++s) {
    feed.move(1, 100 + 3 * s, 50 + 10 * s, t += 10);
    feed.move(2, 160 + 3 * s, 50 + 10 * s, t += 1);
  }
  feed.up(1, 0, 0, t += 10);
  feed.up(2, 0, 0, t += 1);
  pump();
  const auto pan = log.of(GID_PAN);
  ASSERT_GE(pan.size(), 2u);
  EXPECT_EQ(pan.front().flags, GF_BEGIN);
  EXPECT_EQ(std::make_pair(pan.front().x, pan.front().y), screen(130, 50));
  EXPECT_EQ(pan.back().flags, GF_END);
  EXPECT_EQ(std::make_pair(pan.back().x, pan.back().y), screen(130, 90));
  // The distance between the fingers.
  EXPECT_EQ(pan.front().arguments, 60u);
  EXPECT_EQ(pan.back().arguments, 60u);
  for (const auto& p : pan) EXPECT_EQ(p.x, screen(130, 0).first);
  EXPECT_EQ(log.of(GID_BEGIN).size(), 1u);
  EXPECT_EQ(log.of(GID_END).size(), 1u);

  log.steps.clear();
  feed.down(1, 100, 50, t += 100);
  feed.down(2, 160, 50, t += 5);
  for (int s = 1; s <= 4; ++s) {
    feed.move(1, 100 + 10 * s, 50, t += 10);
    feed.move(2, 160 + 10 * s, 50, t += 1);
  }
  feed.up(1, 0, 0, t += 10);
  feed.up(2, 0, 0, t += 1);
  pump();
  EXPECT_TRUE(log.steps.empty());
}

TEST_F(gestures, Taps) {
  want({{GID_TWOFINGERTAP, GC_TWOFINGERTAP, 0}, {GID_PRESSANDTAP, GC_PRESSANDTAP, 0}});
  // Two fingers together, up quickly: a two-finger tap at their centre, their distance apart.
  feed.down(1, 100, 100, 1000);
  feed.down(2, 140, 130, 1020);
  feed.up(2, 140, 130, 1100);
  feed.up(1, 100, 100, 1110);
  pump();
  ASSERT_EQ(log.ids(), (std::vector<uint32_t>{GID_BEGIN, GID_TWOFINGERTAP, GID_END}));
  EXPECT_EQ(log.steps[1].arguments, 50u);
  EXPECT_EQ(log.steps[1].flags, GF_BEGIN | GF_END);
  EXPECT_EQ(std::make_pair(log.steps[1].x, log.steps[1].y), screen(120, 115));

  // One finger held, the other tapping: press-and-tap at the held finger, the offset in halves.
  log.steps.clear();
  feed.down(1, 100, 100, 2000);
  feed.down(2, 90, 130, 2400);
  feed.up(2, 90, 130, 2500);
  pump();
  ASSERT_EQ(log.ids(), (std::vector<uint32_t>{GID_BEGIN, GID_PRESSANDTAP, GID_END}));
  EXPECT_EQ(log.steps[1].arguments, uint64_t(uint16_t(-10)) | uint64_t(30) << 16);
  EXPECT_EQ(std::make_pair(log.steps[1].x, log.steps[1].y), screen(100, 100));
  feed.up(1, 100, 100, 2600);
  pump();
  EXPECT_EQ(log.steps.size(), 3u);  // lifting the held finger adds nothing

  // Too slow, or moved: no tap.
  log.steps.clear();
  feed.down(1, 100, 100, 3000);
  feed.down(2, 140, 130, 3020);
  feed.up(2, 140, 130, 3500);
  feed.up(1, 100, 100, 3510);
  feed.down(1, 100, 100, 4000);
  feed.down(2, 140, 130, 4020);
  feed.move(2, 160, 130, 4040);
  feed.up(2, 160, 130, 4060);
  feed.up(1, 100, 100, 4070);
  pump();
  EXPECT_TRUE(log.steps.empty());
}

TEST_F(gestures, HandlesCloseWithTheDefaultProcedure) {
  want({{GID_ZOOM, GC_ZOOM, 0}});
  spread_100_to_200(feed, 1000);
  message m;
  ASSERT_TRUE(peek_message(m, window, WM_GESTURE, WM_GESTURE, PM_REMOVE));
  gesture_info info;
  EXPECT_TRUE(get_gesture_info(m.lparam, info));
  EXPECT_EQ(info.id, GID_BEGIN);
  EXPECT_EQ(m.device, input_device_touch);
  dispatch_message(m);  // the recording procedure falls back to the default one
  EXPECT_FALSE(get_gesture_info(m.lparam, info));
  EXPECT_FALSE(close_gesture_info_handle(m.lparam));
  EXPECT_FALSE(get_gesture_info(0, info));
}

TEST_F(gestures, ADestroyedWindowEndsItsSequence) {
  want({{GID_ZOOM, GC_ZOOM, 0}});
  feed.down(1, 100, 100, 1000);
  feed.down(2, 200, 100, 1005);
  feed.move(2, 240, 100, 1010);
  destroy_window(window);
  feed.move(2, 260, 100, 1020);
  feed.up(1, 0, 0, 1030);
  feed.up(2, 0, 0, 1040);
  pump();
  EXPECT_TRUE(log.of(GID_END).empty());
  // A new window with the same fingers starts afresh.
  window = make(0, 0, 300, 200);
  spread_100_to_200(feed, 2000);
  pump();
  EXPECT_EQ(log.of(GID_ZOOM).back().arguments, 200u);
}

TEST_F(gestures, ConfigurationChecks) {
  const gesture_config ok{GID_PAN, GC_PAN, 0}, bad{8, 1, 0};
  EXPECT_TRUE(set_gesture_config(window, 0, 1, &ok, sizeof ok));
  EXPECT_EQ(gesture_configuration(window), std::vector<gesture_config>{ok});
  EXPECT_FALSE(set_gesture_config(window, 1, 1, &ok, sizeof ok));
  EXPECT_FALSE(set_gesture_config(window, 0, 0, &ok, sizeof ok));
  EXPECT_FALSE(set_gesture_config(window, 0, 1, nullptr, sizeof ok));
  EXPECT_FALSE(set_gesture_config(window, 0, 1, &ok, sizeof ok - 1));
  EXPECT_FALSE(set_gesture_config(window, 0, 1, &bad, sizeof bad));
  EXPECT_FALSE(set_gesture_config(0, 0, 1, &ok, sizeof ok));
  EXPECT_EQ(gesture_configuration(window), std::vector<gesture_config>{ok});  // unchanged
  destroy_window(window);
  EXPECT_TRUE(gesture_configuration(window).empty());
}

TEST(gesture_arguments, RotateEncoding) {
  const struct {
    double angle;
    uint64_t argument;
  } cases[] = {{0, 32767}, {-2 * pi, 0}, {2 * pi, 65535}, {pi, 49151}, {-9, 0}, {9, 65535}};
  for (const auto& c : cases) {
    EXPECT_EQ(rotate_angle_to_argument(c.angle), c.argument) << c.angle;
    EXPECT_NEAR(rotate_argument_to_angle(rotate_angle_to_argument(std::fmax(-2 * pi, std::fmin(2 * pi, c.angle)))),
                std::fmax(-2 * pi, std::fmin(2 * pi, c.angle)), 0.001);
  }
}

}  // namespace
}  // namespace pal::testing
