// The machine's frames as a debugger reads them: each frame innermost outward with its kind,
// position and environment, and the code a call frame returns into.
#pragma once

#include <cstdint>
#include <functional>

#include "vks/runtime/value.h"

namespace vks {

class VM;

struct frame_view {
  bool block;         // a block frame; else a call frame
  uint64_t position;  // the frame's distance from the stack base: larger is deeper
  value env;          // the frame's own environment
  value self;         // a call frame's `this`; undefined for a block frame
};

// Frames from the innermost outward; fn answers false to stop.
void for_each_frame(VM* vm, const std::function<bool(const frame_view&)>& fn);

// The position of the innermost call frame (block frames skipped); 0 when none.
uint64_t innermost_call_frame(VM* vm);

// The code the innermost frame returns into when it is a call frame; 0 otherwise.
value code_returned_into(VM* vm);

// The source-file symbol of a code object; undefined for anything else.
value code_source_file(value code);

// The variables of an environment: fn gets each declared name (a symbol, or undefined for a
// hole) and its slot. A function's environment (a call frame's own, told by `function`, or one
// whose layout is tagged "args") gives its `this` slot first under the symbol "this". Answers
// whether e is a function's environment.
bool for_each_variable(value e, bool function,
                       const std::function<void(value name, value* slot)>& fn);

// The environment e leads out to (its parent), or undefined.
value outer_environment(value e);

}  // namespace vks
