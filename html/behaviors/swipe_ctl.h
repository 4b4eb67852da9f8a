// The swipe behaviours: "swipe-touch" (html::behavior::swipe_touch_ctl) turns the view's pan
// gestures on an element into drag-scrolling with inertia, and into SWIPE events (reason 4 left,
// 6 right, 8 up, 2 down) along the axes on which the element cannot scroll; "swipe" (swipe_ctl)
// does the same from mouse drags until the view asks the element for gestures.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/paint/scroll_animator.h"
#include "html/view/ctl.h"
#include "tool/handle.h"

namespace html::behavior {

class swipe_touch_ctl : public html::ctl {
 public:
  static constexpr int32_t ring_size = 16;
  static constexpr uint32_t gesture_flags = 0x403C;
  static constexpr uint32_t horizontal_gap_ms = 800;
  static constexpr uint32_t vertical_gap_ms = 200;
  static constexpr float max_speed = 3.0f;  // px per ms
  enum swipe_reason : uint32_t { swipe_down = 2, swipe_left = 4, swipe_right = 6, swipe_up = 8 };

  struct sample {
    int32_t dx = 0, dy = 0, dt = 0;
  };

  swipe_touch_ctl() { subscriptions = 0xFFFFFFDFu; }
  tool::chars type_name() const override { return tool::chars("html::behavior::swipe_touch_ctl"); }
  tool::chars name() const override { return tool::chars("swipe-touch"); }
  int control_kind() override { return 19; }
  bool on_gesture(html::view* v, html::element* e, html::event_gesture& evt) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;

  // A drag begins at the point over the target.
  void begin_drag(html::view* v, html::element* e, html::element* drag_target, gool::geom::point_t<int> at);
  // A movement to the point: a sample, the swipe test, the drag-scroll.
  void move_to(html::view* v, html::element* e, gool::geom::point_t<int> at);
  void record(html::view* v, gool::geom::point_t<int> at);
  // Sample i, 0 the newest.
  const sample& sample_at(int32_t i) const { return samples[(newest + i) % ring_size]; }
  // Reports a swipe along an axis that cannot scroll; true when one was posted.
  bool detect_swipe(html::view* v, html::element* e, bool h, bool vbar);
  void drag_scroll(html::view* v, html::element* e, bool h, bool vbar);
  // The fling after the release, when the drag scrolled and reported no swipe.
  void run_inertia(html::view* v, html::element* e);

  bool armed = false;
  bool scrolled = false;
  bool swiped = false;
  bool gesture_mode = false;
  gool::geom::point_t<int> last_point{0, 0};
  int32_t last_time = 0;
  sample samples[ring_size];
  int32_t newest = 0;
  int32_t oldest = 0;
  int32_t sample_count = 0;
  bool ring_full = false;
  tool::handle<html::element> target;
  tool::handle<html::scroll_animator> inertia;
};

class swipe_ctl : public swipe_touch_ctl {
 public:
  tool::chars type_name() const override { return tool::chars("html::behavior::swipe_ctl"); }
  tool::chars name() const override { return tool::chars("swipe"); }
  // Mouse drags with the main button, silent once the view asked for gestures; always false.
  bool on_mouse(html::view* v, html::element* e, html::event_mouse& evt) override;
};

// Sets the makers of "swipe" and "swipe-touch".
void register_swipe_makers();

}  // namespace html::behavior
