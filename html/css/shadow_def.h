// html::shadow_def: one shadow of a text-shadow or box-shadow list, linked to the next one. Lists
// are hashed, compared and released by loops, so no list length can exhaust the stack.
#pragma once

#include <cstdint>

#include "html/css/color_value.h"
#include "html/css/length_value.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace html {

class shadow_def : public tool::resource {
 public:
  uint32_t kind = 0;  // 0xFFFFFFFF and 0xFF compare as 0
  length_value x, y, blur, spread;
  gool::color_v color;
  tool::handle<shadow_def> next;

  ~shadow_def() override;

  // 0 for no list.
  static uint32_t list_hash(const shadow_def* list);
  static bool list_equals(const shadow_def* a, const shadow_def* b);
};

}  // namespace html
