// Borders and outlines of a box from its computed style: a rounded border as one ring in one
// colour, square borders side by side with per-side style and colour, and the outline band in
// every outline style (glow from the shadow bitmaps, the two hatches, rings and dashed bands).
#pragma once

#include "gool/geom.h"

namespace gool {
class graphics;
class image;
}

namespace html {

class element;
class style;
class view;

// Border and outline style codes.
enum border_style_code : int {
  border_none = 0, border_solid = 1, border_dotted = 2, border_dashed = 3, border_double = 4, border_groove = 5,
  border_ridge = 6, border_inset = 7, border_outset = 8, border_glow = 9, border_nwse_hatch = 10,
  border_nesw_hatch = 11,
};

// The border box and the used widths (left, top, right, bottom in the rectangle's fields).
void draw_borders(const html::style& s, html::view* v, gool::graphics* g, gool::rect box, gool::rect widths,
                  html::element* e);
void draw_square_borders(const html::style& s, gool::graphics* g, gool::rect box, gool::rect widths,
                         html::element* e);
// The outline around the box (grown by outline-offset).
void draw_outline(const html::style& s, html::view* v, gool::graphics* g, gool::rect box, html::element* e);

// The hatch image of an outline style (10 or 11), loaded once per process; null when it cannot
// be read.
gool::image* hatch_image(int style_code);

}  // namespace html
