// The constant table of the script class Event.
#pragma once

#include "vks/runtime/native.h"

namespace vks {

// 225 rows in the class's order, ended by an empty record.
const constant_def* event_class_constants();

}  // namespace vks
