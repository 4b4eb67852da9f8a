// Script functions and compiled code: the frame shape a code object opens with, and the member
// tables of the Function class.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

struct native_method_def;
struct native_property_def;

struct frame_shape {
  bool valid = false;
  bool variable = false;  // a rest parameter (AFRAMER)
  int required = 0;       // parameters plus the two slots of `this` and the super slot
  int optional = 0;
};
// Read from the code's frame-setup instruction, past a leading LINE instruction.
frame_shape code_frame_shape(value code);

native_method_def* function_class_methods();
native_property_def* function_class_properties();

}  // namespace vks
