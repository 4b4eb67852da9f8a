// The table's calls into a window's scripts: a named function, an evaluated text and the
// window's View object as a value.
#pragma once

#include "velkin.h"

namespace api {

VBOOL call(HWINDOW hwnd, const char* name, uint32_t argc, const VALUE* argv, VALUE* result);
VBOOL eval(HWINDOW hwnd, const VWCHAR* script, uint32_t length, VALUE* result);
VBOOL get_view_expando(HWINDOW hwnd, VALUE* out);

}  // namespace api
