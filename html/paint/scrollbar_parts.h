// Scroll-bar parts painted like element boxes (background, shadows, borders, foreground) from the
// computed style the scroll bar gives each part, and the element's scroll-bar drawing entry.
#pragma once

#include "gool/geom.h"
#include "html/dom/dom_types.h"

namespace gool {
class graphics;
}

namespace html {

class style;

// The border widths of a part of that size in pixels (left, top, right, bottom): 0 for a side
// without a border style and under border-box sizing, "medium" for a style without a width.
gool::geom::rect_t<int> scrollbar_part_borders(const html::style& s, html::view* v, html::element* e, int32_t w,
                                               int32_t h);
// Paints one part over the inclusive rectangle in graphics coordinates; the element is the scrolled
// element (colour context and image owner).
void draw_scrollbar_part(const html::style& s, html::view* v, gool::graphics* g, gool::geom::rect_t<int> r,
                         html::element* e);

}  // namespace html

namespace html::element_scrollbars {

// Draws the element's scroll bars with their content box at the position, laying the bars out
// first when their rectangles are not valid. The bars draw themselves (draw_bars) unless another
// painter is installed.
void draw(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> origin);
void draw_bars(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> origin);

using draw_hook = void (*)(html::view* v, gool::graphics* g, html::element* e, gool::geom::point_t<int> origin);
// Installs the bars' painter (null: none) and answers the previous one.
draw_hook set_draw_hook(draw_hook hook);

}  // namespace html::element_scrollbars
