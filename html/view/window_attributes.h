// html::window_attributes: what a document's root element asks of its window, read by
// html::view::read_window_attributes and applied once per loaded document.
#pragma once

#include <cstdint>

#include "html/css/length_value.h"

namespace html {

struct window_attributes {
  // 0 standard, 1 transparent, 2 solid, 3 solid with shadow, 4 extended; INT32_MIN unset.
  int32_t frame_kind = INT32_MIN;
  uint8_t resizable = 255;  // 255 unset
  // 0 none, 1 ultra-dark, 2 dark, 3 light, 4 ultra-light, 5 auto; INT32_MIN unset.
  int32_t blur_behind = INT32_MIN;
  html::length_value width;   // empty when absent
  html::length_value height;
};

// The largest side of a window in pixels (the X11 limit); attribute sizes keep to 1..this.
inline constexpr int32_t max_window_side = 65535;

}  // namespace html
