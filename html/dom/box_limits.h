// html::box_limits: the maximum bounds, in pixels, of the side parts of one axis of a box (from
// the max parts of their lengths), which a flexible share of the available size may not pass.
// A part the box does not use (outer when inner is used, and the reverse) has limits of 0.
#pragma once

#include <cstdint>

namespace html {

struct box_limits {
  // Indexes: pairs of start and end side.
  enum : int {
    margin_start = 0, outer_border_start = 2, inner_border_start = 4, outer_padding_start = 6,
    inner_padding_start = 8,
  };
  static constexpr int32_t not_set = int32_t(0x80000000u);
  int32_t at[10] = {not_set, not_set, not_set, not_set, not_set, not_set, not_set, not_set, not_set, not_set};
};

}  // namespace html
