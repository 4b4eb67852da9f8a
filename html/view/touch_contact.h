// html::touch_contact: one contact of a touchpad report, in the touchpad's own coordinates. The
// view reads only how many contacts a report holds.
#pragma once

#include <cstdint>

namespace html {

struct touch_contact {
  int32_t id = 0;
  int32_t x = 0;
  int32_t y = 0;
};

}  // namespace html
