// html::airborn_ctx: the layout state of an out-of-flow element (positioned, popup): the width and
// height positioning computed for it, which its width and height passes and used sizes take
// over. "Not set" (0x80000000) leaves the size to the element; 0x80000001 reads as 0.
#pragma once

#include <cstdint>

namespace html {

class airborn_ctx {
 public:
  static constexpr int32_t not_set = int32_t(0x80000000u);
  int32_t width = not_set;
  int32_t height = not_set;
};

}  // namespace html
