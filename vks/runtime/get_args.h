// vks::get_args: unpacks the words of the current native call (from `this` on) by a format of
// one-letter codes into the caller's output pointers, converting as it goes.
//
//   leading '|' probe mode: a mismatch returns 0 instead of raising (S, s and unknown codes
//               still raise); any later '|' starts the optional part
//   *  skip        B b  truthiness (uint8_t)   C  colour (uint32_t)
//   D  double      F    float                  G g  double/float, angles in degrees
//   d f  double/float, angles in radians, lengths in pixels
//   I  int32 from integer, float (saturated), bool or length   i l  int32   c  int8   s int16
//   T  int32 milliseconds    L  symbol id (uint32_t)   M  callable   m  script function (value)
//   S  const char16_t*       P  native pointer (void*)  V  value
//   modifiers: '?' after S V P (undefined gives null), '=' after V P (a dispatch* argument
//   follows), '#' after S (an int32_t* length follows)
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;

// The count of words consumed (positive), or 0 when a probe fails.
int get_args(VM* vm, const char* format, ...);

}  // namespace vks
