// How many outlines the painted children left for their container's outline pass: the count of
// the container's own clip guard when that guard is the surface's innermost clip record, else the
// surface's own count (which the outermost container, the document, consumes).
#pragma once

#include <cstdint>

#include "gool/graphics.h"

namespace html {

// The pending count after a children walk; `own_guard` is null when the container pushed no clip.
uint32_t deferred_outlines(const gool::graphics& g, const gool::graphics::clip_record* own_guard);

}  // namespace html
