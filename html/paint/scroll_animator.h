// html::scroll_animator: moves an element's scroll position over time. Kind 0 glides to a target
// (smooth scrolling), kind 1 carries a fling on from its velocity and slows it down. Each step
// scrolls through the element's own set-scroll-position and reports what moved with scroll
// events (source 3): command 11 at the start, 6 per moved axis, 12 at the stop.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/element.h"
#include "html/paint/animation.h"
#include "tool/weak.h"

namespace html {

class scroll_animator : public animation {
 public:
  enum kind_code : int32_t { glide = 0, fling = 1 };
  // Scroll event commands and the source this animator reports.
  enum : uint32_t { command_start = 11, command_position = 6, command_stop = 12, source_animator = 3 };

  // `indicator`: the view's touch input is active, so a glide shows a scroll indicator where the
  // element's overflow asks for one.
  scroll_animator(int32_t kind, gool::geom::point_t<int> target, bool indicator = false);

  tool::chars type_name() const override { return tool::chars("scroll_animator"); }
  const char* name() const override { return "scroll"; }
  bool stop_when_hidden(html::view*, html::element*) override { return true; }
  int32_t start(html::view* v, html::element* e, const html::style*, const html::style*) override;
  int32_t step(html::view* v, html::element* e, int32_t now) override;
  void stop(html::view* v, html::element* e) override;

  // A new target (a new smooth scroll while one runs, or the settle step).
  void retarget(gool::geom::point_t<int> to) { target = to; }
  // The end check of a glide: with animated scrolling, a vertical position outside the scroll range
  // glides back into it (16); otherwise the glide ends (0).
  int32_t settle(html::view* v, html::element* e, int32_t now);

  gool::geom::point_t<int> target;
  gool::geom::point_t<int> start_position;
  gool::geom::point_t<int> direction;
  gool::geom::point_t<float> velocity{0, 0};  // pixels per ms, fling only
  int32_t last_step_time = 0;                 // 0 until the first moving step
  bool indicator = false;
  int32_t kind = glide;
  tool::weak_handle<html::element> element;

 private:
  int32_t glide_step(html::view* v, html::element* e, int32_t now);
  int32_t fling_step(html::view* v, html::element* e, int32_t now);
};

// Whether the element's vertical scrolling is animated: its scroll manner's "animation" argument,
// else the default (animated).
bool scroll_animation_enabled(html::view* v, html::element* e);

}  // namespace html
