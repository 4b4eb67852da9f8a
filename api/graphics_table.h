// The engine's graphics table (70 slots), handed out by the main table's get_graphics_api.
#pragma once

#include "velkin_graphics.h"

namespace api {

// The table, for slot 167.
const VelkinGraphicsApi* graphics_api();

}  // namespace api
