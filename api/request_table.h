// The engine's request table (28 slots), handed out by the main table's get_request_api.
#pragma once

#include "velkin_request.h"

namespace api {

// The table, for slot 168.
const VelkinRequestApi* request_api();

}  // namespace api
