// Character tests of the matcher: the class items by general category and case-insensitive
// range membership through the lower-case mapping.
#pragma once

#include <cstdint>
#include <vector>

namespace vks {

// A class item's test (code cls_digit ... cls_not_alpha) of a code point.
bool re_class_test(uint32_t cls, uint32_t c);

// Whether some code point in first..last lower-cases to `lower` (itself a lower-case mapping).
bool re_range_has_lower(uint32_t first, uint32_t last, uint32_t lower);

// Whether some code point from 128 up lower-cases to `lower`.
bool re_has_non_ascii_preimage(uint32_t lower);

// The code points from 128 up whose lower-case mapping is below 128 (such as the Kelvin sign).
const std::vector<uint32_t>& re_non_ascii_with_ascii_lower();

}  // namespace vks
