// The element flag bits that say which handler methods an element's script object has; the
// event delivery and the painter read them, the class binding and property writes set them.
#pragma once

#include <cstdint>

#include "html/dom/element.h"
#include "vks/bindings/event_delivery.h"

namespace vks {

struct handler_flag {
  const char* name;
  uint32_t bit;
};

inline constexpr handler_flag element_handler_flags[] = {
    {"onSize", size_handler_flag},
    {"onVisibilityChanged", visibility_handler_flag},
    {"paintBackground", html::flag_paint_background_handler},
    {"paintContent", html::flag_paint_content_handler},
    {"paintForeground", html::flag_paint_foreground_handler},
    {"paintOutline", html::flag_paint_outline_handler},
    {"isPointInside", point_inside_flag},
};

}  // namespace vks
