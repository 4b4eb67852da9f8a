// pal::gdiplus::startup and shutdown: stand in for starting and stopping GDI+. Starting checks
// that drawing works here (a cairo surface can be made and drawn on) and counts the users; a test
// can make the next start fail.
#pragma once

#include <cstdint>

#include "pal/gdiplus/types.h"

namespace pal::gdiplus {

// A token for shutdown; any status other than ok leaves the layer unstarted.
status startup(uintptr_t& token);
void shutdown(uintptr_t token);
// Starts running now.
int32_t users();
// Tests: the next start fails with generic_error.
void fail_next_startup();

}  // namespace pal::gdiplus
