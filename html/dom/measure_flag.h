// The bit of an element's flag word that keeps on-demand measuring away from the element, for an
// owner that sizes the element itself: ensure_measured leaves such an element alone and does not
// measure it on behalf of the elements it contains.
#pragma once

#include <cstdint>

namespace html {

// A bit that html::element_flag (html/dom/element.h) leaves free; the two must stay apart.
inline constexpr uint32_t flag_no_measure_on_demand = 0x10000;

}  // namespace html
