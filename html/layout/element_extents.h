// The rectangles painting and hit testing use beyond the four CSS boxes: the ink box (all an
// element may paint: negative margins, outline, shadows, marker room, parts, transform), the hit
// box (border box with the outline, or the hit margins), the clip box that `clip-box` picks, and
// the content image hit test. Rectangles are inclusive, in the coordinate kind of
// html::element::border_box (0 the element, 1 its layout parent's content box, ...).
#pragma once

#include "gool/geom.h"
#include "html/dom/dom_types.h"

namespace html {

struct image_layer;

gool::geom::rect_t<int> ink_box(html::view* v, html::element* e, int kind);
gool::geom::rect_t<int> hit_box(html::view* v, html::element* e, int kind);
// How far the hit box reaches beyond the border box on each side, as a side record {left, top,
// right, bottom} of lengths, each sum truncated to 16 bits.
gool::geom::rect_t<int> hit_insets(html::view* v, html::element* e);
// The box `clip-box` names, in the element's own coordinates; on an axis whose overflow does not
// clip it widens to the view's width (x) or ten times its height (y) around the border box. The
// view's root element takes the chosen box as it is.
gool::geom::rect_t<int> box_by_keyword(html::view* v, html::element* e);
// The border box grown by the outline (as the ink box grows it) and united with the rectangles
// of the box shadows: no margins, markers, parts or transform.
gool::geom::rect_t<int> shadow_box(html::view* v, html::element* e, int kind);
// Per side (left, top, right, bottom), how far the shadow box reaches beyond the content box.
gool::geom::rect_t<int> shadow_outsets(html::view* v, html::element* e);
// The area a background (foreground) layer paints by its clip: the padding box, the margin box,
// the client rectangle at the content origin, the hit box (the border box for a background) or
// the border box.
gool::geom::rect_t<int> image_area_box(html::view* v, html::element* e, bool foreground);
// The content image rectangle at the content box origin; empty without a layout data.
gool::geom::rect_t<int> video_box(html::view* v, html::element* e);
// True when no element from this one up to the root paints a background colour (none, or a
// direct colour of alpha 0).
bool background_see_through(html::view* v, html::element* e);
// The view's resolution over 96 per axis; (1, 1) without a view.
gool::geom::point_t<float> pixel_ratio(html::view* v);
// Where a layer's image goes when the element's list marker is drawn, in the element's own
// coordinates: inside the padding box (the view's client area for a fixed layer, HTML or BODY),
// sized by cover, contain, ui-scale or the layer's lengths (the other side keeping the image's
// aspect), placed by its left or right and top or bottom offsets, and clipped to the area on the
// axes the layer does not repeat. Empty when the element has no foreground image.
gool::geom::rect_t<int> marker_box(html::view* v, html::element* e, const html::image_layer& layer);
// True when the point (in the content box's coordinates) lies in the content image rectangle
// united with a square of 1.2em centred on it; never for an empty content image.
bool hit_content_image(html::view* v, html::element* e, gool::geom::point_t<int> pt);

}  // namespace html
