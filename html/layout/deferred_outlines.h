// How many outlines the painted children left for their container's outline pass: counted on
// the innermost pushed clip (the container's own guard when it pushed one), else on the surface.
// The count is read through one replaceable call, so painting can switch to the surfaces' own
// counters in one place; until surfaces count, the default answers 0.
#pragma once

#include <cstdint>

#include "gool/graphics.h"

namespace html {

using outline_counter = uint32_t (*)(gool::graphics& g, const gool::graphics::clip_record* own_guard);

// The pending count after a children walk; `own_guard` is null when the container pushed no clip.
uint32_t deferred_outlines(gool::graphics& g, const gool::graphics::clip_record* own_guard);
// Replaces the counter (null restores the default); answers the previous one.
outline_counter set_outline_counter(outline_counter counter);

}  // namespace html
