// Events the host fires into documents (to one element or to every window) and the host's own
// notifications posted back to it through a window's callback.
#pragma once

#include "velkin.h"

namespace api {

int32_t fire_event(const EVENT_PARAMS* evt, uint32_t post, uint32_t* handled);
uintptr_t post_callback(HWINDOW hwnd, uintptr_t wparam, uintptr_t lparam);

}  // namespace api
