// html::property_ctx: one track of a style animator, the start and end value of one property
// and the current value the animator writes into the element's used style. step_track advances
// it: the progress from the elapsed time, the delay, the duration and the timing function, then
// the current value by property and by kind of value (keywords, numbers, lengths, colours,
// transform lists, shadow lists, gradients, cross-faded images, strings).
#pragma once

#include <cstdint>

#include "html/css/ease.h"
#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/value.h"

namespace html {

class element;
class transforms;
class view;

class property_ctx : public tool::resource {
 public:
  int32_t property = -1;
  tool::value from, to, current;
  // Transform lists, when the property is "transform": the track steps these instead.
  tool::handle<html::transforms> from_transforms, to_transforms, current_transforms;
  ease::timing_function timing;
  int32_t duration = 0;  // ms
  int32_t delay = 0;     // ms
  int32_t elapsed = 0;   // ms, never past duration + delay
  // The item's duration and delay while a reversal runs in their place; -1 when none is saved.
  int32_t saved_duration = -1;
  int32_t saved_delay = -1;
  float progress = 0;
  bool done = false;

  // Advances the track to `elapsed_ms` after the animator's time base and makes its current value.
  static void step_track(property_ctx& track, html::view* v, html::element* e, int32_t elapsed_ms);
  // The progress at `elapsed_ms`; records the time and sets `done` at the end.
  static float advance(property_ctx& track, int32_t elapsed_ms);
  // The current value of the track's property between from and to at the progress.
  static tool::value interpolate(property_ctx& track, html::view* v, html::element* e, float p);
  // The length value in physical pixels (unit ppx, the rounded pixel count × 1000) for the
  // property: percentages and keywords resolve against the base the property measures.
  static tool::value length_to_ppx(html::view* v, const tool::value& value, html::element* e, int32_t property);
};

}  // namespace html
