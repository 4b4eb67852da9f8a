// The parts of a rectangle that box members answer by symbol: an edge, the width or height
// (inclusive edges, so right - left + 1), or two or four of them as a value list.
#pragma once

#include "gool/geom.h"
#include "vks/runtime/value.h"

namespace vks {

class VM;

// Whether the symbol is one of #left, #top, #right, #bottom, #width, #height, #rect, #rectw,
// #position and #dimension.
bool is_rect_part(value part);
// The symbol #left, the part most members take when none is named.
value left_part();
// The part of the rectangle the symbol names; `fallback` for any other value. Sizes saturate to
// 32 bits.
value rect_part(VM* vm, const gool::geom::rect_t<int>& r, value part, value fallback = UNDEFINED_VALUE);

}  // namespace vks
