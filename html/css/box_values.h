// Readers of declaration values into box fields of the computed style: overflow and scroll
// manner, corner radii, image positions, sizes and frames, the transform origin and plain
// lengths. Each takes the declaration's values and answers whether it recognised them; fields
// it wrote before failing stay written. Readers that consume a variable number of values advance
// the caller's slice past what they used.
#pragma once

#include <cstdint>

#include "html/css/length_value.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace html {

class style;

// The value at an index, the shared undefined value past the end.
const tool::value& value_at(tool::slice<tool::value> values, size_t i);

// overflow, overflow-x, overflow-y: the keyword, then an optional scroll manner.
bool parse_overflow(int32_t& overflow, tool::value& manner, tool::slice<tool::value> values);
// The none or inherit marker, or a "scroll-manner" call, copied as it is.
bool parse_scroll_manner(tool::value& target, const tool::value& v);
// border-radius: one to four horizontal radii, then after "/" (a "/" string or a slash pair)
// one to four vertical ones.
bool parse_border_radius(style& s, tool::slice<tool::value> values);
// One corner (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left): one or two radii.
bool parse_corner_radius(style& s, int corner, tool::slice<tool::value> values);
// One radius of a corner (axis 0 horizontal, 1 vertical).
bool parse_corner_radius_axis(style& s, int corner, int axis, tool::slice<tool::value> values);
// One offset of an image position: a length, or left/top 0%, center 50%, right/bottom 100%.
bool parse_position_component(length_value& target, const tool::value& v);
// Two offsets, swapped when the first names a vertical side or the second a horizontal one.
bool parse_position_pair(length_value& x, length_value& y, const tool::value& a, const tool::value& b);
// background-position, foreground-position into the four offsets (left, top, right, bottom).
bool parse_position(length_value (&offsets)[4], tool::slice<tool::value>& values);
// background-size and its kin: "cover", "contain" or one or two lengths (the second auto).
bool parse_image_size(length_value& first, length_value& second, tool::slice<tool::value>& values);
// An image frame: an integer, "first" 1, "last" -1, "current" -2, "animate" 0.
bool parse_image_frame(int32_t& target, const tool::value& v);
// transform-origin: one length for both axes, or x and y.
bool parse_transform_origin(style& s, tool::slice<tool::value> values);
// A property of one length, read with the setter's kind.
bool parse_length_property(length_value& target, const tool::value& v, int kind);

}  // namespace html
