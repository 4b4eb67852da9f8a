// The property and method tables of the script class Event, and its print hook.
#pragma once

#include "vks/runtime/native.h"

namespace vks {

class stream;

// 44 rows in the class's order, ended by an empty record.
native_property_def* event_class_properties();
// preventDefault, stopPropagation, match, exchangeData and keyPressed, ended by an empty record.
native_method_def* event_class_methods();
// "[event:", the group name in source form (or "unknown" outside a delivery), "]".
bool print_event(VM* vm, value v, stream* out, int flags);

}  // namespace vks
