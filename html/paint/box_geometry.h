// Shared pieces of the box decoration painters: the rounded-corner test, corner radii in
// pixels, a side's colour, and paths of rounded rectangles and rings.
#pragma once

#include <cstdint>

#include "gool/argb.h"
#include "gool/geom.h"
#include "gool/path.h"
#include "html/css/style_services.h"
#include "tool/handle.h"

namespace gool {
class graphics;
}

namespace html {

class element;
struct length_value;
class style;
class view;

// At least one corner has both radii set to a non-zero value.
bool has_rounded_corners(const html::style& s);
// The four corners' radii (top-left, top-right, bottom-right, bottom-left) for a box of that
// size, fitted to it.
void resolve_corner_radii(const html::style& s, html::view* v, html::element* e, int32_t w, int32_t h,
                          corner_radius (&radii)[4]);
// A path for the surface: made by the view's graphics application when there is one, else by the
// surface itself.
tool::handle<gool::path> new_path(html::view* v, gool::graphics* g);
// Adds a rounded rectangle over the inclusive float box with the four corner radii.
void add_rounded_box(gool::path& p, gool::rectf box, const gool::pointf (&radii)[4]);
// A colour to the pixel, resolved with the element as context.
gool::argb resolve_colour(uint64_t word, html::element* e);
// The pixels of a length with no box to measure against, rounded to the nearest integer.
int32_t absolute_pixels(html::view* v, html::element* e, const length_value& l);

}  // namespace html
