// Gradient brushes: a style's linear or radial gradient turned into a backend brush whose
// geometry is in device pixels of the box being filled, the two gradient-line constructions of
// an angle, and the keyword tests the value readers share.
#pragma once

#include <cstdint>

#include "gool/brush.h"
#include "gool/geom.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/value.h"

namespace html {

class element;
class gradient;
class linear_gradient;
class radial_gradient;
class view;

// The brush of a linear (kind 1) or radial (kind 2) gradient for the inclusive box; null for any
// other kind. The element may be null: lengths then resolve without it, colours without its
// context, and nothing is mirrored.
tool::handle<gool::gradient_brush> make_gradient_brush(html::view* v, gool::rect box, html::element* e,
                                                       const gradient* g);
tool::handle<gool::linear_brush> make_linear_brush(html::view* v, gool::rect box, html::element* e,
                                                   const linear_gradient& g);
tool::handle<gool::radial_brush> make_radial_brush(html::view* v, gool::rect box, html::element* e,
                                                   const radial_gradient& g);

// The gradient line of an angle through the integer centre of the box. A box whose half
// diagonal is 0 gives start = end = the centre.
void gradient_line_for_angle(float angle, gool::rect box, gool::pointf& start, gool::pointf& end);
// The gradient line from a start point for an angle, ending where the perpendicular through the
// corner the angle points at meets it. A start on that corner gives end = start.
gool::pointf gradient_line_from_point(float angle, gool::rectf box, gool::pointf start);

// A string value whose UTF-16 text is exactly the keyword.
bool value_is_keyword(const tool::value& v, tool::wchars keyword);
// 1 to 4 for the first keyword a string value's text equals byte for byte; 0 otherwise.
int value_match_keywords(const tool::value& v, tool::chars k1, tool::chars k2, tool::chars k3, tool::chars k4);

namespace value {
// The special colour word of system colour number 3, which the per-tag defaults use.
inline constexpr uint64_t special_colour_word = 0xC003000000000000ull;
void make_special(uint64_t& out);
}  // namespace value

}  // namespace html
