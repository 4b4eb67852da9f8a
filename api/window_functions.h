// The window and host family of the function table: windows, documents, options, archives and
// atoms. Each function follows the table's conventions: a bool is a 32-bit 0 or 1, a window
// handle that names no view is no window, and no C++ exception leaves a slot.
#pragma once

#include "velkin.h"

namespace api {

const VWCHAR* class_name();
uint32_t version(uint32_t which);

}  // namespace api
