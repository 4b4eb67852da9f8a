// Transition effects: an element painted once as it looked before a change and once as it looks
// after it, into two pictures that are then cross-faded, slid or scrolled against each other in
// place of the element (kinds 1 and 2) or of its content (kinds 3 to 18) until the effect's
// time is up. html::effect_animator plays a style change; html::effect_animator_worker wraps an
// update of the element, taking the first picture before the update runs and the second after.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/bitmap.h"
#include "gool/geom.h"
#include "html/css/ease.h"
#include "html/css/style.h"
#include "html/css/transition_def.h"
#include "html/paint/animation.h"
#include "tool/handle.h"
#include "tool/value.h"

namespace html {

// The effect kinds, 1 to 18.
enum effect_kind : int32_t {
  effect_none = 0,
  effect_blend = 1,
  effect_blend_atop = 2,
  effect_slide_top = 3,
  effect_scroll_right = 18,
};

// The name of a kind ("blend" ... "scroll-right"); null outside 1 to 18.
const char* effect_name(int32_t kind);
// The kind a backward effect draws: the paired direction (3 and 4, 5 and 6, ... 17 and 18 swap);
// kinds 1 and 2 and others stay.
int32_t paired_effect_kind(int32_t kind);

// The largest picture an effect captures: neither side above 16384 pixels, at most 2^24 pixels.
bool effect_capture_fits(int32_t width, int32_t height);

class effect_animator : public html::animation {
 public:
  // Directions: played forward from the new style's effect, or backward from the old style's;
  // each with its rollback, which runs the time the other way.
  enum : int32_t {
    forward = 0,
    rollback_forward = 1,
    backward = 2,
    rollback_backward = 3,
    direction_unset = int32_t(0x80000000u),
  };

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  // The type test answers for its own tag and for a null one.
  void* interface_of(const void* t) override { return t == tag() || t == nullptr ? this : nullptr; }
  tool::chars type_name() const override { return tool::chars("effect_animator"); }

  const char* name() const override { return "blend"; }
  int32_t start(html::view* v, html::element* e, const html::style* new_style, const html::style* old_style) override;
  int32_t step(html::view* v, html::element* e, int32_t now) override;
  bool draw(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> at) override;
  bool draw_content(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> at) override;

  // The style changed again while the effect runs: runs back towards the style it came from when
  // the new style is that one (or equal to it); false when it cannot (the caller stops it).
  virtual bool reverse(html::view* v, html::element* e, const html::style* new_style);
  // Make the element show the old (new) style for a picture.
  virtual bool show_old_style(html::view* v, html::element* e);
  virtual bool show_new_style(html::view* v, html::element* e);
  // Whether `effect`, when set, is taken as given rather than from the styles.
  virtual bool uses_given_effect() const { return false; }

  // The progress drawn now, 0 to 1 as the timing function gives it (unclamped); 0 when the effect
  // cannot draw.
  float progress() const;

  tool::handle<html::animated_effect> effect;
  uint8_t capture = 0;  // 0 the whole element (draw), 1 its content (draw_content)
  int32_t direction = direction_unset;
  ease::timing_function timing;
  int32_t duration = 0;  // ms
  tool::handle<gool::bitmap> before, after;
  tool::handle<html::style> old_style, new_style;
  // The captured rectangle relative to the element's position, and its size.
  int32_t origin_x = 0, origin_y = 0;
  int32_t width = 0, height = 0;
  // The view's clock at the start, now and at the end.
  int32_t start_at = 0, now = 0, end = 0;

 protected:
  // Both pictures of the element (kinds 1 and 2) or of its content (the others).
  void capture_whole(html::view* v, html::element* e);
  void capture_content(html::view* v, html::element* e);
  // Invalidates the captured rectangle.
  void refresh(html::view* v, html::element* e);
  // Drops both pictures: the effect then ends at its next step.
  void drop_pictures();
};

// The update a worker wraps: false when it did not happen.
using effect_update = std::function<bool(html::view*, html::element*)>;

class effect_animator_worker : public effect_animator {
 public:
  explicit effect_animator_worker(effect_update u) : update(std::move(u)) {}

  int32_t start(html::view* v, html::element* e, const html::style* new_style, const html::style* old_style) override;
  bool reverse(html::view*, html::element*, const html::style*) override { return true; }
  bool show_old_style(html::view*, html::element*) override { return true; }
  // Runs the update between the two pictures, keeping the element's laid-out size for the second.
  bool show_new_style(html::view* v, html::element* e) override;
  bool uses_given_effect() const override { return true; }

  // Runs the update unless it ran already; its answer, or true when it had run.
  bool run_update(html::view* v, html::element* e);

  effect_update update;
  bool update_ran = false;
};

// Runs the update under an effect: a worker started on the element when animations are on and an
// effect is given or the element's style has one; otherwise the update runs at once (inside a
// deferred-changes bracket, the view's updates committed after it). The update runs exactly once
// either way, also when the worker cannot start or stops before its second picture.
void create_effect_animator_worker(html::element* e, html::view* v, effect_update u,
                                   html::animated_effect* effect, int32_t direction);

// The style-change hook's part: when the new computed style has an effect of a kind and the
// change from the used style (the old style when the used one is the new style already) only
// needs repainting, the running effect animator is reversed (stopped when it cannot be) or a new
// one started. True when the effect took the change: the hook then starts no transition for it.
// No new effect starts while another element's picture is being painted on the thread (the change
// then shows at once).
bool effect_style_change(html::view* v, html::element* e, const html::style* new_style,
                         const html::style* old_style);

// The options of the script method "update": "duration" (seconds, 0.2 by default), "ease" (an
// easing name, "linear"), "effect" (an effect name, "blend") and "direction" ("forward",
// "rollback-forward", "backward", "rollback-backward"; another name reads "forward").
struct effect_update_options {
  tool::handle<html::animated_effect> effect;  // null: no effect is passed
  int32_t direction = 0;
};
// Reads the options from a map value (undefined or not a map: the defaults). The effect is passed
// only when the easing is known, the duration in ms (truncated) taken as unsigned is from 1 to
// 0xFFFFFFFD and the effect name is one of the eighteen.
effect_update_options read_effect_update_options(const tool::value& options);

}  // namespace html
