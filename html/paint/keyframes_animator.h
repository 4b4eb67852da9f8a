// html::css_std_animate_animator: plays a named @keyframes definition on an element as a chain of
// segments, one between each pair of adjacent keyframes, iteration after iteration, in the
// direction the element's style asks for. Each segment sets up one track per longhand the first
// keyframe declares and writes the tracks' current values into the element's used style.
#pragma once

#include <cstdint>

#include "html/css/keyframes.h"
#include "html/paint/animation.h"
#include "html/paint/property_track.h"
#include "tool/handle.h"
#include "tool/hash_table.h"

namespace html {

class style_bag;

// The style names a keyframe animation: a name and a duration that is set and not 0.
bool has_animation(const html::style* s);

class css_std_animate_animator : public animation {
 public:
  tool::chars type_name() const override { return tool::chars("css_std_animation_animator"); }
  const char* name() const override { return "animate"; }
  // Survives a hidden window: the segment times are absolute, so it catches up when shown.
  bool stop_when_hidden(html::view*, html::element*) override { return false; }
  bool affects_style() const override { return true; }
  int32_t start(html::view* v, html::element* e, const html::style* new_style, const html::style* old_style) override;
  int32_t step(html::view* v, html::element* e, int32_t now) override;
  void stop(html::view* v, html::element* e) override;
  bool apply(html::view* v, html::element* e, html::style* used) override;
  // The start decision of a style change: a style that comes to name an animation starts one, a
  // style that stops naming one stops the element's keyframe animator; otherwise a running one
  // goes on, whatever keyframes or timings the new style names. Answers the started animator.
  static tool::handle<css_std_animate_animator> update(html::view* v, html::element* e, const html::style* new_style,
                                                       const html::style* old_style);
  // Starts the next segment from the element's current style; false when the last one has run.
  virtual bool next_segment(html::view* v, html::element* e);

  // The keyframes of the name: the bag that declared the name, then the document's bag, then the
  // master bag; null when none has them.
  static tool::handle<html::keyframes> find_keyframes(html::element* e, const html::style* s);
  // Segments of a definition with `frames` keyframes played `iterations` times (the style's count:
  // 0, -2 and other negatives read 1, -3 is infinite): 0 below two keyframes, saturated at
  // 0xFFFFFFFF, which never ends.
  static uint32_t segments_for(size_t frames, int32_t iterations);

  int32_t duration = 0;  // ms of the whole definition
  int32_t delay = 0;     // ms
  int32_t now = 0;       // clock of the last step
  int32_t segment_start = 0, segment_end = 0;
  bool segment_ran = false;  // a segment has started; its end is the next one's start
  int32_t delay_end = 0;
  bool in_delay = false;  // no segment starts before delay_end
  uint32_t segment_counter = 0;
  uint32_t segment_total = 0;
  int32_t max_update_level = 0;
  tool::handle<html::keyframes> keyframes;
  // Tracks by property id, in creation order.
  tool::hash_table<uint32_t, tool::handle<property_ctx>> tracks{32};
};

}  // namespace html
