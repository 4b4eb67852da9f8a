// The rectangles painting and hit testing use beyond the four CSS boxes: the ink box (all an
// element may paint: negative margins, outline, shadows, marker room, parts, transform), the hit
// box (border box with the outline, or the hit margins), the clip box that `clip-box` picks, and
// the content image hit test. Rectangles are inclusive, in the coordinate kind of
// html::element::border_box (0 the element, 1 its layout parent's content box, ...).
#pragma once

#include "gool/geom.h"
#include "html/dom/dom_types.h"

namespace html {

gool::geom::rect_t<int> ink_box(html::view* v, html::element* e, int kind);
gool::geom::rect_t<int> hit_box(html::view* v, html::element* e, int kind);
// The box `clip-box` names, in the element's own coordinates; on an axis whose overflow does not
// clip it widens to the view's width (x) or ten times its height (y) around the border box. The
// view's root element takes the chosen box as it is.
gool::geom::rect_t<int> box_by_keyword(html::view* v, html::element* e);
// True when the point (in the content box's coordinates) lies in the content image rectangle
// united with a square of 1.2em centred on it; never for an empty content image.
bool hit_content_image(html::view* v, html::element* e, gool::geom::point_t<int> pt);

}  // namespace html
