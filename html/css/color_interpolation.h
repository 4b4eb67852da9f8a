// The colour between two colour words in a transition: both ends resolved to pixels for the
// element, mixed by the progress, and stored back as a direct colour word.
#pragma once

#include <cstdint>

namespace gool {
class color_name_resolver;
}

namespace html::color_values {

uint64_t interpolate(gool::color_name_resolver* colors, uint64_t from, uint64_t to, double progress);

}  // namespace html::color_values
