// A plain copy of a script value: arrays and objects copied through engine values, with no link
// to what they came from; a cycle becomes a marker text naming what recurred, and a function,
// namespace or native object the text that describes it.
#pragma once

#include "vks/runtime/value.h"

namespace vks {

class VM;

value plain_copy(VM* vm, value v);

}  // namespace vks
