// Readers of "linear-gradient" and "radial-gradient" calls into gradient records: the start and
// end points, the radial shape, size and centre, and the colour stops. Each argument of a call is
// one value; an argument of several words is an array of them.
#pragma once

#include <cstdint>

#include "html/css/gradient.h"
#include "tool/handle.h"
#include "tool/value.h"

namespace html {

// The none marker stores the shared null gradient; a gradient call stores a new gradient. A bad
// colour stop answers false after the new gradient was stored, with the stops read before it and
// their positions not filled in. Anything else is false with the target unchanged.
bool parse_gradient(tool::handle<gradient>& target, const tool::value& v);
// A start, end or centre point: side keywords (after an optional "to" naming the opposite side),
// "center" and lengths; an unset coordinate becomes 50%.
bool parse_gradient_point(const tool::value& v, length_pair& point);
// "circle" or "ellipse" with a size keyword, or one or two radius lengths (shape 0).
bool parse_radial_shape(const tool::value& v, int32_t& shape, int32_t& size, length_pair& radii);
// "circle" or "ellipse" with a radius, radii or a size keyword, then an optional "at x y".
bool parse_radial_shape_at(const tool::value& v, int32_t& shape, int32_t& size, length_pair& center,
                           length_pair& radii);
// closest-side/contain 0, closest-corner 1, farthest-side 2, farthest-corner/cover 3.
bool parse_radial_size(const tool::value& v, int32_t& size);

}  // namespace html
