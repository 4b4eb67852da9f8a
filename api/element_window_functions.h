// The element slot that hosts an application's child window in an element.
#pragma once

#include "velkin.h"

namespace api {

int32_t attach_hwnd_to_element(HELEMENT he, HWINDOW hwnd);

}  // namespace api
