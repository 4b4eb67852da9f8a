// Text decorations and the separator search of the path ellipsis, for the text painter: the rows
// of underline, line-through and overline, their thickness, the decoration painter (solid, dotted,
// dashed and wavy lines from the wave images) and the walk over the ancestors' decoration styles.
#pragma once

#include <cstdint>

#include "gool/argb.h"
#include "gool/geom.h"
#include "html/dom/dom_types.h"
#include "tool/slice.h"

namespace gool {
class graphics;
class image;
}  // namespace gool

namespace html {

class style;

namespace text_decorations {

enum : int32_t { line_underline = 1, line_overline = 2, line_through = 4 };

// One decoration line's rows, inclusive.
struct band {
  int32_t top = 0, bottom = -1;
};

// The bands of the line bits at baseline y with thickness t and ascent a, in drawing order:
// underline (y + t to y + 2t - 1), line-through (from y - a/3), overline (from y - a). Answers
// how many were written.
int bands(int32_t lines, int32_t y, int32_t t, int32_t a, band (&out)[3]);

// text-decoration-thickness in pixels when it is a length in a unit of its own (not a percentage,
// flex, calc, or a box or viewport unit), else ceil(em / 15).
int32_t thickness(html::view* v, html::element* e, const html::style& s, int32_t em);

// Draws one decoration line over the rectangle in the style's colour (the default pixel for none
// or currentcolor) and text-decoration-style; the element is the colour context.
void draw_line(html::view* v, html::element* e, const html::style& s, gool::graphics* g, gool::geom::rect_t<int> r,
               int32_t t, gool::argb text_pixel);

// The decorations of one run over [left, right] at baseline y: the run style's lines, then those of
// the styles up the run element's ancestors, until a style without lines.
void draw_run(html::view* v, gool::graphics* g, const html::style* run_style, html::element* run_element,
              int32_t left, int32_t right, int32_t y, int32_t ascent, int32_t em, gool::argb text_pixel);

// The wave image at one or two device pixels per pixel, decoded once per process; null when the
// resource is missing.
gool::image* wave_image(bool twice);

// Where the path ellipsis cuts: from the last run backwards, the last '/' glyph of a run, else its
// last '\' glyph. Run -1 when no run holds either.
struct separator {
  int32_t run = -1, glyph = -1;
};
separator find_path_separator(tool::slice<tool::slice<uint16_t>> runs, uint16_t slash, uint16_t backslash);

}  // namespace text_decorations
}  // namespace html
