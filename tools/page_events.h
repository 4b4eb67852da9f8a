// The event lines of page runs (vkspage and the page fuzz target): pointer and key input on
// elements found by selector, the clock, resizing, closing and eval, each line followed by idle
// passes until nothing is queued.
#pragma once

#include <string>

#include "vks/bindings/offscreen_xview.h"

namespace page_events {

// Idle passes until one finds nothing to do (at most 100 rounds of 1000 passes).
void idle(vks::offscreen_xview* v);
// One event line; unknown lines and missing elements print a line saying so.
void run_line(vks::offscreen_xview* v, const std::string& line);

}  // namespace page_events
