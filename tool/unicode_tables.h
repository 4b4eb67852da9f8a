// The generated Unicode data behind tool/unicode.h: class ranges with their per-class index and the
// simple case-mapping rows. Only tool/unicode.cpp reads these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tool::unicode_tables {

constexpr unsigned class_count = 51;
constexpr uint16_t no_ranges = 0xFFFF;

// Inclusive code-point range.
struct range {
  uint32_t first;
  uint32_t last;
};

// {code point, mapping 1, mapping 2}, sorted by code point.
struct case_row {
  int32_t code;
  int32_t map1;
  int32_t map2;
};

extern const char version[];

// Ranges of all classes in class order; a class's ranges run from class_first[k] to the first
// range of the next class that has any.
extern const uint16_t class_first[class_count];
extern const range class_ranges[];
extern const size_t class_range_count;

extern const case_row upper_to_lower[];  // {upper, lower, title}
extern const size_t upper_to_lower_count;
extern const case_row lower_to_upper[];  // {lower, upper, title}
extern const size_t lower_to_upper_count;
extern const case_row title_case[];  // {title, upper, lower}
extern const size_t title_case_count;

}  // namespace tool::unicode_tables
