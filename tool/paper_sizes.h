// The paper-size table of the printing controls: 39 named page sizes, each a width and a height as
// style lengths (thousandths of a unit, in inches or millimetres).
#pragma once

#include <cstddef>
#include <cstdint>

#include "tool/slice.h"

namespace tool {

struct paper_length {
  int32_t thousandths;
  uint32_t unit;  // unit_in (8) or unit_mm (10)
};

struct paper_size {
  const char* name;
  uint32_t name_length;
  paper_length width;
  paper_length height;
};

// The row of the name ("a4", "letter"), matched exactly; null when there is none.
const paper_size* find_paper_size(chars name);

// All rows, in table order.
slice<paper_size> paper_sizes();

}  // namespace tool
